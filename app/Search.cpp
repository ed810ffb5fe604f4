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
// later one-key write would store them in it. While its MAC set is answered, its new address
// counts too.
bool TFrmMain::FromWorkedModule(const std::string& address) const {
  if (MyClass.SelectedModule < 0 || MyClass.PendingCommand == pcSearch || MyClass.SerialMode) {
    return true;
  }
  if (address == MyClass.GetSelectedMac()) return true;
  if (MyClass.PendingCommand == pcWaitSetMAC) {
    const std::string typed = Edt_MAC->Text();
    return address == Utf8ToCp936(typed).value_or(typed);
  }
  return false;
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
  if (!FromWorkedModule(address)) return;
  // Copied now: a warning box below keeps the loop running, and the socket's one receive buffer
  // then holds the datagrams that arrive meanwhile.
  const std::string reply = ReplyTextOf(pBuf, DataLen);
  MyClass.AckPending = false;
  if (MyClass.PendingCommand == pcSearch) {
    if (MyClass.CheckSeenReply(address)) return;
    MyClass.RecordSeenReply(address);
    const std::string line =
        MyClass.AddModule(PeerIP, PeerPort, address, [this](const std::string& text) {
          Application.MessageBox(text, Text("box.notice"), BoxButtons::OkCancel);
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
