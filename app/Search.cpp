
#include <algorithm>

#include "app/Umain.h"
#include "platform/Encoding.h"
#include "platform/Posix.h"

// The search for modules, the intake of their replies into the module list, and the choice of the
// module every later frame is addressed to. Datagrams reach the window through the UDP channel:
// while a search runs, its claim (TakeSearchReply); otherwise the window's link, which takes the
// worked module's replies (WorkedModule).

namespace tovik {

// While a module is chosen and no search runs, only that module's answers reach the interpreter:
// another module's (a second PC at work, a late answer) would fill this module's fields, and a
// later one-key write would store them in it; so would another host's answering in its name. Its
// answers come from the IP it answered the search from, or one a set moved it to. While its MAC
// set is answered, its new address counts too. With no module chosen, whatever arrives is
// interpreted.
UdpChannel::Choice TFrmMain::WorkedModule() const {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || MyClass.PendingCommand == pcSearch || MyClass.SerialMode) {
    return {true, {}, {}};
  }
  UdpChannel::Choice choice{false, {MyClass.GetSelectedMac()}, {}};
  if (MyClass.PendingCommand == pcWaitSetMAC) {
    const std::string typed = Edt_MAC->Text();
    choice.addresses.push_back(Utf8ToCp936(typed).value_or(typed));
  }
  if (selected < TMYCLASS::kMaxModules) {
    choice.ips.push_back(MyClass.ModuleIPs[static_cast<std::size_t>(selected)]);
    if (moved_.module == selected && moved_.address == MyClass.GetSelectedMac()) {
      choice.ips.insert(choice.ips.end(), moved_.ips.begin(), moved_.ips.end());
      if (moved_.anywhere) choice.ips.clear();
    }
  }
  return choice;
}

// A module-IP set counts its new IP from when it is sent (the module may answer from there before
// its OK); the old one still counts, since a module may take the new one only after a restart.
// After a DHCP set the module may answer from any IP.
void TFrmMain::NoteModuleMove(Param param, const std::string& argument, bool acknowledged) {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || MyClass.SerialMode) return;
  const std::string address = MyClass.GetSelectedMac();
  if (moved_.module != selected || moved_.address != address)
    moved_ = {selected, address, {}, false};
  if (param == Param::DHCP && acknowledged) moved_.anywhere = true;
  if (param != Param::IP) return;
  in_addr parsed{};
  if (inet_pton(AF_INET, argument.c_str(), &parsed) != 1) return;
  if (std::find(moved_.ips.begin(), moved_.ips.end(), parsed.s_addr) == moved_.ips.end()) {
    moved_.ips.push_back(parsed.s_addr);
  }
}

void TFrmMain::But_UDPFindClick() {
  ListBoxIP->Clear();
  MyClass.ClearModules();
  if (!MySocket->Active()) return;
  MyClass.PendingCommand = pcSearch;
  searchIntake_->Start();
  udp_->Broadcast(SearchRequest(MyClass.LocalMac));
}

// The search has no end of its own: it lasts while the pending command stays pcSearch.
bool TFrmMain::TakeSearchReply(const Datagram& datagram) {
  if (MyClass.PendingCommand != pcSearch) return false;
  MyClass.AckPending = false;
  // A warning box below keeps the loop running; the datagram is this call's own copy.
  const auto line = searchIntake_->Take(datagram);
  if (!line) return true;
  if (!line->empty()) ListBoxIP->Add(*line);
  InterpretReply(datagram.ReplyText());
  return true;
}

void TFrmMain::MySocketReceive(TcmSocket*, int, std::uint16_t PeerPort, std::uint32_t PeerIP,
                               const char* pBuf, int DataLen) {
  udp_->Receive(PeerIP, PeerPort, pBuf, DataLen);
}

void TFrmMain::ListBoxIPClick() {
  if (ListBoxIP->ItemIndex() < 0) return;
  MyClass.SelectedModule = ListBoxIP->ItemIndex();
  MyClass.SelectedMac = MyClass.GetSelectedMac();
  But_Read->Click();
}

}  // namespace tovik
