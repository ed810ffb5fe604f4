#include "app/Umain.h"

#include "app/WindowSession.h"
#include "platform/HostFacts.h"
#include "platform/Texts.h"
#include "protocol/Catalogue.h"

namespace tovik {

namespace {

// The boxes' lists come from the parameter catalogue, the one list the command line reads too.
std::vector<std::string> Listed(std::span<const char* const> list) {
  return {list.begin(), list.end()};
}

// A list whose entries are message ids, in the window's language.
std::vector<std::string> Translated(std::span<const char* const> ids) {
  std::vector<std::string> items;
  for (const char* id : ids) items.emplace_back(Text(id));
  return items;
}

TComboBox* WithItems(TComboBox* box, const std::vector<std::string>& items, int chosen) {
  box->SetItems(items);
  box->SetItemIndex(chosen);
  return box;
}

// A parameter's value control as the window starts: an edit box with its text, a combo box with
// its list and the first entry chosen.
TEdit* Filled(TEdit* edit, const char* text) {
  edit->SetText(text);
  return edit;
}
TComboBox* Filled(TComboBox* box, const std::vector<std::string>& items) {
  return WithItems(box, items, 0);
}

constexpr bool SameName(std::string_view name, const char* catalogued) {
  return catalogued && name == catalogued;
}

// The window's list and the catalogue name a parameter's value control and set button alike.
#define TOVIK_ROW_NAMES_AGREE(param, label, kind, value, query, set, content)   \
  static_assert(SameName(#value, RowOf(Param::param).controls.front().control), \
                #value " is the control the catalogue names for " #param);      \
  static_assert(SameName(#set, RowOf(Param::param).setButton),                  \
                #set " is the set button the catalogue names for " #param);
#define TOVIK_SET_NAME_AGREES(param, button)                      \
  static_assert(SameName(#button, RowOf(Param::param).setButton), \
                #button " is the set button the catalogue names for " #param);
TOVIK_PARAM_CONTROLS(TOVIK_ROW_NAMES_AGREE, TOVIK_NO_PARAM_BUTTON, TOVIK_SET_NAME_AGREES)
#undef TOVIK_ROW_NAMES_AGREE
#undef TOVIK_SET_NAME_AGREES

}  // namespace

TFrmMain::TFrmMain(TApplication& application, std::unique_ptr<SerialDevice> serialDevice)
    : Application(application) {
  InitializeComponents(std::move(serialDevice));
  ApplyLayout();
  CreateSession();
  ConnectEvents();
  CheckPort5000();
  CreateSocket();
  Left = 200;
  Top = 50;
  // A box that could not open (too many open already) is kept in the log, time-stamped, with its
  // caption in brackets so it reads apart from the protocol's own lines.
  Application.SetBoxOverflow([this](const MessageBoxRequest& box) {
    LogInfo(Text("log.box_overflow", {{"caption", box.caption}, {"text", box.text}}));
  });
}

TFrmMain::~TFrmMain() {
  Application.SetBoxOverflow(nullptr);
}

void TFrmMain::InitializeComponents(std::unique_ptr<SerialDevice> serialDevice) {
  GroupBox1 = Make<TGroupBox>("GroupBox1", "");
  GroupBox2 = Texted(Make<TGroupBox>("GroupBox2", "window.group.module", GroupBox1));
  GroupBox3 = Texted(Make<TGroupBox>("GroupBox3", "window.group.log", GroupBox1));

  CmbAdapters = Make<TComboBox>("CmbAdapters", "", GroupBox2);
  CmbAdapters->SetText(Text("window.adapters.default"));
  GroupBox4 = Texted(Make<TGroupBox>("GroupBox4", "window.group.list", GroupBox2));
  ListBoxIP = Make<TListBox>("ListBoxIP", "", GroupBox4);
  But_UDPFind = Texted(Make<TButton>("But_UDPFind", "window.button.search", GroupBox2));
  But_Read = Texted(Make<TButton>("But_Read", "window.button.read", GroupBox2));
  But_Default = Texted(Make<TButton>("But_Default", "window.button.default", GroupBox2));
  But_OneKey = Texted(Make<TButton>("But_OneKey", "window.button.write_all", GroupBox2));

#define TOVIK_MAKE_ROW(param, label, kind, value, query, set, content)                            \
  label = Texted(Make<TLabel>(#label, TextIdOf(RowOf(Param::param), RowText::Label), GroupBox2)); \
  value = Filled(Make<kind>(#value, "", GroupBox2), content);                                     \
  query = Texted(Make<TButton>(#query, "window.button.query", GroupBox2));                        \
  set = Texted(Make<TButton>(#set, "window.button.set", GroupBox2));
  TOVIK_PARAM_CONTROLS(TOVIK_MAKE_ROW, TOVIK_NO_PARAM_BUTTON, TOVIK_NO_PARAM_BUTTON)
#undef TOVIK_MAKE_ROW
  // The MAC address is the module's own: it is shown and asked for, never set.
  But_SetMAC->SetEnabled(false);
  But_SetMAC->SetVisible(false);

  GroupBox5 = Texted(Make<TGroupBox>("GroupBox5", "window.group.uart", GroupBox2));
  Label_Baud = Texted(Make<TLabel>("Label_Baud", "window.label.baud", GroupBox5));
  Cmb_Baud = WithItems(Make<TComboBox>("Cmb_Baud", "", GroupBox5), Listed(BaudRateList()), 0);
  Label_DataBit = Texted(Make<TLabel>("Label_DataBit", "window.label.data_bits", GroupBox5));
  Cmb_DataBit = WithItems(Make<TComboBox>("Cmb_DataBit", "", GroupBox5), Listed(DataBitList()), 0);
  Label_StopBit = Texted(Make<TLabel>("Label_StopBit", "window.label.stop_bits", GroupBox5));
  Cmb_StopBit = WithItems(Make<TComboBox>("Cmb_StopBit", "", GroupBox5), Listed(StopBitList()), 0);
  Label_Parity = Texted(Make<TLabel>("Label_Parity", "window.label.parity", GroupBox5));
  Cmb_Parity = WithItems(Make<TComboBox>("Cmb_Parity", "", GroupBox5), Listed(ParityList()), 0);
  But_UARTCheck = Texted(Make<TButton>("But_UARTCheck", "window.button.query", GroupBox5));
  But_SetUART = Texted(Make<TButton>("But_SetUART", "window.button.set", GroupBox5));

  But_Clear = Texted(Make<TButton>("But_Clear", "window.button.clear", GroupBox3));
  // In the window's font, as its neighbours: its caption fits in both languages.
  But_ReadVer = Texted(Make<TButton>("But_ReadVer", "window.button.read_version", GroupBox3));
  Label_Ver = Texted(Make<TLabel>("Label_Ver", "window.label.version", GroupBox3));
  Label_Ver->SetFontHeight(-13);
  LaVersion = Make<TEdit>("LaVersion", "", GroupBox3);
  LaVersion->SetEnabled(false);
  MemoInfo = Make<TMemo>("MemoInfo", "", GroupBox3);
  Cmb_ComBaud =
      WithItems(Make<TComboBox>("Cmb_ComBaud", "", GroupBox3), Listed(BaudRateList()), 12);
  Cmb_ComBaud->SetVisible(false);

  MainMenu1 = Make<TControl>("MainMenu1", "");
  N9 = Texted(Make<TMenuItem>("N9", "window.menu.file", "", MainMenu1));
  N10 = Texted(Make<TMenuItem>("N10", "window.menu.restore", "Ctrl+D", N9));
  N11 = Texted(Make<TMenuItem>("N11", "window.menu.save", "Ctrl+S", N9));
  N12 = Texted(Make<TMenuItem>("N12", "window.menu.exit", "Ctrl+Q", N9));
  N2 = Texted(Make<TMenuItem>("N2", "window.menu.channel", "", MainMenu1));
  N2->SetVisible(false);
  N8 = Texted(Make<TMenuItem>("N8", "window.menu.serial", "Ctrl+P", N2));
  TCPIP1 = Texted(Make<TMenuItem>("TCPIP1", "window.menu.udp", "Ctrl+T", N2));
  // After the designed items, so that they keep their places.
  N13 = Texted(Make<TMenuItem>("N13", "window.menu.language", "Ctrl+L", N9));

  TimerRead = Make<TTimer>("TimerRead", Application.Loop(), 1000);
  TimerOut = Make<TTimer>("TimerOut", Application.Loop(), 4000);
  TimerPortRes = Make<TTimer>("TimerPortRes", Application.Loop(), 300);
  ComPort = Make<TWindowComPort>("ComPort", Application.DialogsImpl(), std::move(serialDevice));
}

void TFrmMain::ConnectEvents() {
  auto bind = [this](TButton* button, void (TFrmMain::*handler)()) {
    button->OnClick = [this, handler] { (this->*handler)(); };
  };
  bind(But_UDPFind, &TFrmMain::But_UDPFindClick);
  bind(But_Read, &TFrmMain::But_ReadClick);
  bind(But_Default, &TFrmMain::But_DefaultClick);
  bind(But_OneKey, &TFrmMain::But_OneKeyClick);
#define TOVIK_BIND_BUTTON(param, button) bind(button, &TFrmMain::button##Click);
#define TOVIK_BIND_ROW(param, label, kind, value, query, set, content) \
  TOVIK_BIND_BUTTON(param, query)                                      \
  TOVIK_BIND_BUTTON(param, set)
  TOVIK_PARAM_CONTROLS(TOVIK_BIND_ROW, TOVIK_BIND_BUTTON, TOVIK_BIND_BUTTON)
#undef TOVIK_BIND_ROW
#undef TOVIK_BIND_BUTTON
  bind(But_Clear, &TFrmMain::But_ClearClick);

  ListBoxIP->OnClick = [this] { ListBoxIPClick(); };
  CmbAdapters->OnClick = [this] { CmbAdaptersClick(); };

  N9->OnClick = [this] { N9Click(); };
  N10->OnClick = [this] { N10Click(); };
  N11->OnClick = [this] { N11Click(); };
  N12->OnClick = [this] { N12Click(); };
  N13->OnClick = [this] { N13Click(); };
  N2->OnClick = [this] { N2Click(); };
  N8->OnClick = [this] { N8Click(); };
  TCPIP1->OnClick = [this] { TCPIP1Click(); };

  TimerRead->OnTimer = [this] { TimerReadTimer(); };
  TimerOut->OnTimer = [this] { TimerOutTimer(); };
  TimerPortRes->OnTimer = [this] { TimerPortResTimer(); };
  ComPort->OnRxChar = [this](int count) { ComPortRxChar(count); };
}

namespace {

// The blocking pause, with the form busy for its length.
class BusyPause : public PausePolicy {
 public:
  explicit BusyPause(TFrmMain& form) : form_(form), blocking_(form.Application.Loop()) {}
  void Pause(int ms, std::function<void()> then) override {
    SetBusy(true);
    blocking_.Pause(ms, [this, then = std::move(then)] {
      SetBusy(false);
      then();
    });
  }

 private:
  void SetBusy(bool busy) {
    form_.Busy = busy;
    form_.BusyChanged.Emit();
  }
  TFrmMain& form_;
  BlockingPause blocking_;
};

}  // namespace

// The window talks to the module it shows through one session, which holds what is in hand; its
// tick is TimerRead, and its pauses block as the module's timing was designed around.
void TFrmMain::CreateSession() {
  sessionChannel_ = MakeWindowChannel();
  sessionEvents_ = MakeWindowEvents(*this);
  pauses_ = std::make_unique<BusyPause>(*this);
  session_ = std::make_unique<ModuleSession>(*sessionChannel_, *TimerRead, *pauses_,
                                             *sessionEvents_, TimerOut);
  serialChannel_ = std::make_unique<SerialChannel>(*ComPort, *TimerPortRes);
  serialChannel_->Attach(session_.get());
  sessionChannel_->SetSerial(*serialChannel_);
}

// The window's channel is the UDP one or the serial one, as the operator switched it; frames carry
// the address of the module chosen in the list.
std::unique_ptr<SwitchedChannel> TFrmMain::MakeWindowChannel() {
  SwitchedChannel::Choice choice;
  choice.serial = [this] { return MyClass.SerialMode; };
  choice.moduleAddress = [this](SessionChannel::Use use) -> std::string {
    switch (use) {
      case SessionChannel::Use::Query:
        // Without a selected module there is no table entry to address; GetSelectedMac then gives
        // an empty address instead of indexing the tables with -1.
        return MyClass.GetSelectedMac();
      case SessionChannel::Use::Set:
        // The selected entry, read afresh; with nothing selected (serial channel) the last one
        // kept, which the serial frame does not use anyway.
        return MyClass.SelectedModule >= 0 ? MyClass.GetSelectedMac() : MyClass.SelectedMac;
      case SessionChannel::Use::Default:
        // The factory default goes to the module last chosen, without reading the table afresh.
        return MyClass.SelectedMac;
    }
    return {};
  };
  choice.localMac = [this] { return MyClass.LocalMac; };
  return std::make_unique<SwitchedChannel>(std::move(choice));
}

// The window's UDP intake is the core's channel on MySocket: the search claims every datagram while
// it runs, and otherwise the window's link takes the worked module's replies to the session.
void TFrmMain::CreateSocket() {
  MySocket = Make<TcmSocket>("MySocket", Application.Loop());
  udp_ = std::make_unique<UdpChannel>(*MySocket);
  MySocket->OnReceive = [this](TcmSocket* s, int peer, std::uint16_t port, std::uint32_t ip,
                               const char* buf,
                               int len) { MySocketReceive(s, peer, port, ip, buf, len); };
  MySocket->OnError = [this](TcmSocket* s, int code, const char* msg) {
    MySocketError(s, code, msg);
  };
  MySocket->OnAccept = [this](TcmSocket* s, int sock, std::uint32_t ip, std::uint16_t port) {
    MySocketAccept(s, sock, ip, port);
  };
  MySocket->OnDiscard = [this](TcmSocket* s, int sock, std::uint32_t ip, std::uint16_t port) {
    MySocketDiscard(s, sock, ip, port);
  };
  MySocket->OnActiveChanged = [this](TcmSocket* s) { MySocketActiveChanged(s); };
  searchIntake_ = std::make_unique<SearchIntake>(
      MyClass, SearchListing::EveryDatagram, [this](const std::string& text) {
        Application.MessageBox(text, Text("box.notice"), BoxButtons::OkCancel);
      });
  udp_->SetClaimingSearch([this](const Datagram& d) { return TakeSearchReply(d); });
  udpLink_ = udp_->LinkToChosen([this] { return WorkedModule(); });
  udpLink_->Attach(session_.get());
  sessionChannel_->SetUdp(*udp_, *udpLink_);
  BindMySocket(TcmSocket::get_ip_data(nullptr, cmUnicast));
}

void TFrmMain::BindMySocket(std::uint32_t localIP) {
  udp_->Open(localIP);
  MyClass.LocalIP = udp_->LocalIP();
  MyClass.LocalIPText = udp_->LocalIPText();
  MyClass.LocalMac = udp_->LocalMac();
}

void TFrmMain::CheckPort5000() {
  // The kernel's connection tables stand in for a netstat listing; tables that cannot be read give
  // no warning, since nothing else depends on the check.
  if (Host().Port5000Listed()) {
    Application.MessageBox(Text("box.port_in_use"), Text("box.warning"), BoxButtons::Ok);
  }
}

void TFrmMain::ShowHelp() {
  MemoInfo->Add(Text("help.title"));
  MemoInfo->Add(Text("help.search"));
  MemoInfo->Add(Text("help.read"));
  MemoInfo->Add(Text("help.default"));
  MemoInfo->Add(Text("help.write_all"));
  MemoInfo->Add(Text("help.each"));
}

void TFrmMain::FormCreate() {
  ShowHelp();
  MemoInfo->Add(Text("log.start_channel"));
  MemoInfo->Add("");
  Application.SetTitle(Caption);
}

void TFrmMain::FormClose() {
  udp_->Close();
}

void TFrmMain::But_ClearClick() {
  MemoInfo->Clear();
}

// The two top-level menu items only open their lists.
void TFrmMain::N9Click() {}
void TFrmMain::N2Click() {}

void TFrmMain::N12Click() {
  Application.Terminate();
}

// The menu offers the other language; the face remembers the choice for the next start.
void TFrmMain::N13Click() {
  const Language other =
      CurrentLanguage() == Language::Chinese ? Language::English : Language::Chinese;
  SetWindowLanguage(other);
  if (OnLanguageChosen) OnLanguageChosen(other);
}

void TFrmMain::SetWindowLanguage(Language language) {
  SetLanguage(language);
  for (const auto& [control, id] : textIds_) control->SetCaption(Text(id));
  // The DHCP box keeps its choice (or the text typed into it) across the switch.
  const int dhcp = DCHP_Model->ItemIndex();
  const std::string typed = DCHP_Model->Text();
  DCHP_Model->SetItems(Translated(DhcpList()));
  DCHP_Model->SetItemIndex(dhcp);
  if (dhcp < 0) DCHP_Model->SetText(typed);
  if (CmbAdapters->ItemIndex() < 0) CmbAdapters->SetText(Text("window.adapters.default"));
}

TComponent* TFrmMain::FindComponent(const std::string& name) const {
  for (const auto& c : components_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

void TFrmMain::FocusControl(TControl* control) {
  ActiveControl = control;
  FocusChanged.Emit();
}

// The socket's failures and notices reach the operator nowhere: a socket that failed to open simply
// stays inactive, which the senders check.
// The socket's errors show no box; the last one is kept for the log of a search that cannot open
// the port.
void TFrmMain::MySocketError(TcmSocket*, int, const char* ErrorMsg) {
  socketError_ = ErrorMsg ? ErrorMsg : "";
}
void TFrmMain::MySocketAccept(TcmSocket*, int, std::uint32_t, std::uint16_t) {}
void TFrmMain::MySocketDiscard(TcmSocket*, int, std::uint32_t, std::uint16_t) {}
void TFrmMain::MySocketActiveChanged(TcmSocket*) {}

std::unique_ptr<TFrmMain> CreateMainForm(TApplication& application,
                                         std::unique_ptr<SerialDevice> serialDevice) {
  auto form = std::make_unique<TFrmMain>(application, std::move(serialDevice));
  form->FormCreate();
  return form;
}

}  // namespace tovik
