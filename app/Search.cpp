#include <arpa/inet.h>

#include <algorithm>

#include "app/Umain.h"
#include "platform/Encoding.h"

// The search for modules, the intake of their replies into the module list, and the choice of the
// module every later frame is addressed to.

namespace tovik {

namespace {

// Every datagram a module sends begins with "<", its 17-character module address, ">" and ",".
constexpr int kEnvelopeLength = 20;
constexpr const char* kSearchAddress = "00:00:00:00:00:00";

// The module address of a datagram: from byte 1 up to the first ">", or to the end when there is
// none. Byte 0 is not examined.
std::string ModuleAddressOf(const char* data, int length) {
  std::string address;
  for (int i = 1; i < length && data[i] != '>'; ++i) address.push_back(data[i]);
  return address;
}

// The reply text: everything after the envelope, read as a NUL-terminated text (a NUL inside the
// datagram ends it).
std::string ReplyTextOf(const char* data, int length) {
  if (length <= kEnvelopeLength) return {};
  const char* text = data + kEnvelopeLength;
  std::size_t size = 0;
  while (size < static_cast<std::size_t>(length - kEnvelopeLength) && text[size] != '\0') ++size;
  return std::string(text, size);
}

}  // namespace

// While a module is chosen and no search runs, only that module's answers reach the interpreter:
// another module's (a second PC at work, a late answer) would fill this module's fields, and a
// later one-key write would store them in it; so would another host's answering in its name. Its
// answers come from the IP it answered the search from, or one a set moved it to. While its MAC
// set is answered, its new address counts too.
bool TFrmMain::FromWorkedModule(const std::string& address, std::uint32_t ip) {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || MyClass.PendingCommand == pcSearch || MyClass.SerialMode) return true;
  bool named = address == MyClass.GetSelectedMac();
  if (!named && MyClass.PendingCommand == pcWaitSetMAC) {
    const std::string typed = Edt_MAC->Text();
    named = address == Utf8ToCp936(typed).value_or(typed);
  }
  if (!named) return false;
  if (selected >= TMYCLASS::kMaxModules) return true;
  if (ip == MyClass.ModuleIPs[static_cast<std::size_t>(selected)]) return true;
  Moved& moved = MovedFor(selected);
  if (std::find(moved.ips.begin(), moved.ips.end(), ip) != moved.ips.end()) return true;
  if (!moved.learn) return false;
  moved.learn = false;
  moved.ips.push_back(ip);
  return true;
}

// What the moves noted are about: the module chosen now, under the address it had then.
TFrmMain::Moved& TFrmMain::MovedFor(int module) {
  const std::string address = MyClass.GetSelectedMac();
  if (moved_.module != module || moved_.address != address) moved_ = {module, address, {}, false};
  return moved_;
}

// A module-IP set counts its new IP from when it is sent (the module may answer from there
// before its OK); the old one still counts, since a module may take the new one only after a
// restart. After a DHCP set the next IP the module answers from joins them.
void TFrmMain::NoteModuleMove(Param param, const std::string& argument, bool acknowledged) {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || MyClass.SerialMode) return;
  Moved& moved = MovedFor(selected);
  if (param == Param::DHCP && acknowledged) moved.learn = true;
  if (param != Param::IP) return;
  in_addr parsed{};
  if (inet_pton(AF_INET, argument.c_str(), &parsed) != 1) return;
  if (std::find(moved.ips.begin(), moved.ips.end(), parsed.s_addr) == moved.ips.end()) {
    moved.ips.push_back(parsed.s_addr);
  }
}

void TFrmMain::But_UDPFindClick() {
  ListBoxIP->Clear();
  MyClass.ClearModules();
  if (!MySocket->Active()) return;
  MyClass.PendingCommand = pcSearch;
  MyClass.ClearSeenReplies();
  const std::string request =
      std::string("<") + kSearchAddress + ">,<" + MyClass.LocalMac + ">,AT\r\n";
  MySocket->SendTo(TMYCLASS::TextToIP("255.255.255.255"), 5000, request.data(),
                   static_cast<int>(request.size()));
}

void TFrmMain::MySocketReceive(TcmSocket*, int, std::uint16_t PeerPort, std::uint32_t PeerIP,
                               const char* pBuf, int DataLen) {
  if (pBuf == nullptr || DataLen < 0) DataLen = 0;
  const std::string address = ModuleAddressOf(pBuf, DataLen);
  // The PC's own broadcast comes back from its own address.
  if (PeerIP == MyClass.LocalIP) return;
  if (!FromWorkedModule(address, PeerIP)) return;
  // Copied now: a warning box below keeps the loop running, and the socket's one receive buffer
  // then holds the datagrams that arrive meanwhile.
  const std::string reply = ReplyTextOf(pBuf, DataLen);
  MyClass.AckPending = false;
  if (MyClass.PendingCommand == pcSearch) {
    if (MyClass.CheckSeenReply(address)) return;
    MyClass.RecordSeenReply(address);
    const std::string line =
        MyClass.AddModule(PeerIP, PeerPort, address, [this](const std::string& text) {
          Application.MessageBox(text, "提示", BoxButtons::OkCancel);
        });
    if (!line.empty()) ListBoxIP->Add(line);
  }
  InterpretReply(reply);
}

void TFrmMain::ListBoxIPClick() {
  if (ListBoxIP->ItemIndex() < 0) return;
  MyClass.SelectedModule = ListBoxIP->ItemIndex();
  MyClass.SelectedMac = MyClass.GetSelectedMac();
  But_Read->Click();
}

}  // namespace tovik
