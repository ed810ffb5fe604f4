#include "app/Umain.h"
#include "platform/Encoding.h"

// The search for modules, the intake of their replies into the module list, and the choice of the
// module every later frame is addressed to. Datagrams reach the window through the UDP channel:
// while a search runs, its claim (TakeSearchReply); otherwise the window's link, which takes the
// worked module's replies (WorkedModule).

namespace tovik {

// While a module is chosen and no search runs, only that module's answers reach the interpreter:
// another module's (a second PC at work, a late answer) would fill this module's fields, and a
// later one-key write would store them in it; so would another host's answering in its name. Its
// answers come from the IP it answered the search from, or one a set moved it to (the link keeps
// those). While its MAC set is answered, its new address counts too. With no module chosen,
// whatever arrives is interpreted.
UdpChannel::Choice TFrmMain::WorkedModule() const {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || session_->Searching() || MyClass.SerialMode) {
    return {true, {}, {}};
  }
  UdpChannel::Choice choice{false, {MyClass.GetSelectedMac()}, {}};
  if (session_->Pending() == PendingStep::Wait(Step::SetOf(Param::MAC))) {
    const std::string typed = Edt_MAC->Text();
    choice.addresses.push_back(Utf8ToCp936(typed).value_or(typed));
  }
  if (selected < TMYCLASS::kMaxModules) {
    choice.ips.push_back(MyClass.ModuleIPs[static_cast<std::size_t>(selected)]);
  }
  return choice;
}

void TFrmMain::But_UDPFindClick() {
  ListBoxIP->Clear();
  MyClass.ClearModules();
  if (!MySocket->Active() && !ReopenForSearch()) return;
  session_->Search();
  searchIntake_->Start();
  countedLogAt_ = 1;
  udp_->Broadcast(SearchRequest(MyClass.LocalMac));
}

// Port 5000 may have been held by another program when the socket was bound (the warning at
// start-up), and freed since: the socket is opened again where it was bound. When it still cannot
// be, the log says why; a search that sends nothing would look like a segment without modules.
bool TFrmMain::ReopenForSearch() {
  socketError_.clear();
  udp_->Reopen();
  if (MySocket->Active()) return true;
  MemoInfo->Add(
      Text("log.search_port_closed", {{"address", MyClass.LocalIPText}, {"why", socketError_}}));
  return false;
}

// The search has no end of its own: it lasts until the session's next operation.
bool TFrmMain::TakeSearchReply(const Datagram& datagram) {
  if (!session_->Searching()) return false;
  session_->NoteAnswer();
  // A warning box below keeps the loop running; the datagram is this call's own copy.
  const auto line = searchIntake_->Take(datagram);
  NoteWarningsCounted();
  if (!line) return true;
  if (!line->empty()) ListBoxIP->Add(*line);
  InterpretReply(datagram.ReplyText());
  return true;
}

// Past the first few warning boxes about one address, a flood opens no more; the answers that would
// have opened one are counted in the log as the count reaches 1, 10, 100, ..., so that a flood
// leaves a few lines, not one each. (A box runs the loop: the count may have grown by more than
// one.)
void TFrmMain::NoteWarningsCounted() {
  const std::uint64_t now = searchIntake_->WarningsCounted();
  if (now < countedLogAt_) return;
  while (countedLogAt_ <= now && countedLogAt_ <= UINT64_MAX / 10) countedLogAt_ *= 10;
  LogInfo(Text("search.warnings_counted",
               {{"count", std::to_string(now)},
                {"shown", std::to_string(SearchIntake::kWindowWarningsPerAddress)}}));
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
