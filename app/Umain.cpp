#include "app/Umain.h"

#include "app/WindowSession.h"
#include "platform/HostFacts.h"
#include "platform/Texts.h"
#include "protocol/Catalogue.h"

namespace tovik {

namespace {

// The boxes' lists come from the parameter catalogue, the one list the command line reads too.
std::vector<std::string> Items(std::span<const char* const> list) {
  return {list.begin(), list.end()};
}

// A list whose entries are message ids, in the window's language.
std::vector<std::string> TextItems(std::span<const char* const> ids) {
  std::vector<std::string> items;
  for (const char* id : ids) items.emplace_back(Text(id));
  return items;
}

TComboBox* WithItems(TComboBox* box, const std::vector<std::string>& items, int chosen) {
  box->SetItems(items);
  box->SetItemIndex(chosen);
  return box;
}

TEdit* WithText(TEdit* edit, std::string text) {
  edit->SetText(std::move(text));
  return edit;
}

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

  Label_Model = Texted(Make<TLabel>("Label_Model", "window.label.model", GroupBox2));
  Cmb_Model = WithItems(Make<TComboBox>("Cmb_Model", "", GroupBox2), Items(WorkModeList()), 0);
  But_ModelCheck = Texted(Make<TButton>("But_ModelCheck", "window.button.query", GroupBox2));
  But_Model = Texted(Make<TButton>("But_Model", "window.button.set", GroupBox2));
  Label_IP = Texted(Make<TLabel>("Label_IP", "window.label.ip", GroupBox2));
  Edt_IP = WithText(Make<TEdit>("Edt_IP", "", GroupBox2), "192.168.1.199");
  But_IPCheck = Texted(Make<TButton>("But_IPCheck", "window.button.query", GroupBox2));
  But_IP = Texted(Make<TButton>("But_IP", "window.button.set", GroupBox2));
  Label_GATEWAY = Texted(Make<TLabel>("Label_GATEWAY", "window.label.gateway", GroupBox2));
  Edt_GATEWAY = WithText(Make<TEdit>("Edt_GATEWAY", "", GroupBox2), "192.168.1.1");
  But_GATEWAYCheck = Texted(Make<TButton>("But_GATEWAYCheck", "window.button.query", GroupBox2));
  But_GATEWAY = Texted(Make<TButton>("But_GATEWAY", "window.button.set", GroupBox2));
  Label_DIP = Texted(Make<TLabel>("Label_DIP", "window.label.dip", GroupBox2));
  Edt_DIP = WithText(Make<TEdit>("Edt_DIP", "", GroupBox2), "192.168.1.190");
  But_DIPCheck = Texted(Make<TButton>("But_DIPCheck", "window.button.query", GroupBox2));
  But_DIP = Texted(Make<TButton>("But_DIP", "window.button.set", GroupBox2));
  Label_MASK = Texted(Make<TLabel>("Label_MASK", "window.label.mask", GroupBox2));
  Edt_MASK = WithText(Make<TEdit>("Edt_MASK", "", GroupBox2), "255.255.255.0");
  But_MASKCheck = Texted(Make<TButton>("But_MASKCheck", "window.button.query", GroupBox2));
  But_MASK = Texted(Make<TButton>("But_MASK", "window.button.set", GroupBox2));
  Label_Port = Texted(Make<TLabel>("Label_Port", "window.label.port", GroupBox2));
  Edt_Port = WithText(Make<TEdit>("Edt_Port", "", GroupBox2), "12345");
  But_PortCheck = Texted(Make<TButton>("But_PortCheck", "window.button.query", GroupBox2));
  But_Port = Texted(Make<TButton>("But_Port", "window.button.set", GroupBox2));
  Label_MAC = Texted(Make<TLabel>("Label_MAC", "window.label.mac", GroupBox2));
  Edt_MAC = WithText(Make<TEdit>("Edt_MAC", "", GroupBox2), "4E:17:00:00:00:00");
  But_MACCheck = Texted(Make<TButton>("But_MACCheck", "window.button.query", GroupBox2));
  But_SetMAC = Texted(Make<TButton>("But_SetMAC", "window.button.set", GroupBox2));
  But_SetMAC->SetEnabled(false);
  But_SetMAC->SetVisible(false);
  Label_DPort = Texted(Make<TLabel>("Label_DPort", "window.label.dport", GroupBox2));
  Edt_DPort = WithText(Make<TEdit>("Edt_DPort", "", GroupBox2), "6000");
  But_DPortCheck = Texted(Make<TButton>("But_DPortCheck", "window.button.query", GroupBox2));
  But_DPort = Texted(Make<TButton>("But_DPort", "window.button.set", GroupBox2));
  Label_DCHP = Texted(Make<TLabel>("Label_DCHP", "window.label.dhcp", GroupBox2));
  DCHP_Model = WithItems(Make<TComboBox>("DCHP_Model", "", GroupBox2), TextItems(DhcpList()), 0);
  But_DCHPCheck = Texted(Make<TButton>("But_DCHPCheck", "window.button.query", GroupBox2));
  But_SetDCHP = Texted(Make<TButton>("But_SetDCHP", "window.button.set", GroupBox2));
  Label_Name = Texted(Make<TLabel>("Label_Name", "window.label.name", GroupBox2));
  Edt_Name = WithText(Make<TEdit>("Edt_Name", "", GroupBox2), "123");
  But_NameCheck = Texted(Make<TButton>("But_NameCheck", "window.button.query", GroupBox2));
  But_SetName = Texted(Make<TButton>("But_SetName", "window.button.set", GroupBox2));

  GroupBox5 = Texted(Make<TGroupBox>("GroupBox5", "window.group.uart", GroupBox2));
  Label_Baud = Texted(Make<TLabel>("Label_Baud", "window.label.baud", GroupBox5));
  Cmb_Baud = WithItems(Make<TComboBox>("Cmb_Baud", "", GroupBox5), Items(BaudRateList()), 0);
  Label_DataBit = Texted(Make<TLabel>("Label_DataBit", "window.label.data_bits", GroupBox5));
  Cmb_DataBit = WithItems(Make<TComboBox>("Cmb_DataBit", "", GroupBox5), Items(DataBitList()), 0);
  Label_StopBit = Texted(Make<TLabel>("Label_StopBit", "window.label.stop_bits", GroupBox5));
  Cmb_StopBit = WithItems(Make<TComboBox>("Cmb_StopBit", "", GroupBox5), Items(StopBitList()), 0);
  Label_Parity = Texted(Make<TLabel>("Label_Parity", "window.label.parity", GroupBox5));
  Cmb_Parity = WithItems(Make<TComboBox>("Cmb_Parity", "", GroupBox5), Items(ParityList()), 0);
  But_UARTCheck = Texted(Make<TButton>("But_UARTCheck", "window.button.query", GroupBox5));
  But_SetUART = Texted(Make<TButton>("But_SetUART", "window.button.set", GroupBox5));

  But_Clear = Texted(Make<TButton>("But_Clear", "window.button.clear", GroupBox3));
  But_ReadVer = Texted(Make<TButton>("But_ReadVer", "window.button.read_version", GroupBox3));
  But_ReadVer->SetFontHeight(-8);
  Label_Ver = Texted(Make<TLabel>("Label_Ver", "window.label.version", GroupBox3));
  Label_Ver->SetFontHeight(-13);
  LaVersion = Make<TEdit>("LaVersion", "", GroupBox3);
  LaVersion->SetEnabled(false);
  MemoInfo = Make<TMemo>("MemoInfo", "", GroupBox3);
  Cmb_ComBaud = WithItems(Make<TComboBox>("Cmb_ComBaud", "", GroupBox3), Items(BaudRateList()), 12);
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
  ComPort = Make<TComPort>("ComPort", Application.DialogsImpl(), std::move(serialDevice));
}

void TFrmMain::ConnectEvents() {
  auto bind = [this](TButton* button, void (TFrmMain::*handler)()) {
    button->OnClick = [this, handler] { (this->*handler)(); };
  };
  bind(But_UDPFind, &TFrmMain::But_UDPFindClick);
  bind(But_Read, &TFrmMain::But_ReadClick);
  bind(But_Default, &TFrmMain::But_DefaultClick);
  bind(But_OneKey, &TFrmMain::But_OneKeyClick);
  bind(But_ModelCheck, &TFrmMain::But_ModelCheckClick);
  bind(But_Model, &TFrmMain::But_ModelClick);
  bind(But_IPCheck, &TFrmMain::But_IPCheckClick);
  bind(But_IP, &TFrmMain::But_IPClick);
  bind(But_GATEWAYCheck, &TFrmMain::But_GATEWAYCheckClick);
  bind(But_GATEWAY, &TFrmMain::But_GATEWAYClick);
  bind(But_DIPCheck, &TFrmMain::But_DIPCheckClick);
  bind(But_DIP, &TFrmMain::But_DIPClick);
  bind(But_MASKCheck, &TFrmMain::But_MASKCheckClick);
  bind(But_MASK, &TFrmMain::But_MASKClick);
  bind(But_PortCheck, &TFrmMain::But_PortCheckClick);
  bind(But_Port, &TFrmMain::But_PortClick);
  bind(But_MACCheck, &TFrmMain::But_MACCheckClick);
  bind(But_SetMAC, &TFrmMain::But_SetMACClick);
  bind(But_DPortCheck, &TFrmMain::But_DPortCheckClick);
  bind(But_DPort, &TFrmMain::But_DPortClick);
  bind(But_DCHPCheck, &TFrmMain::But_DCHPCheckClick);
  bind(But_SetDCHP, &TFrmMain::But_SetDCHPClick);
  bind(But_NameCheck, &TFrmMain::But_NameCheckClick);
  bind(But_SetName, &TFrmMain::But_SetNameClick);
  bind(But_UARTCheck, &TFrmMain::But_UARTCheckClick);
  bind(But_SetUART, &TFrmMain::But_SetUARTClick);
  bind(But_Clear, &TFrmMain::But_ClearClick);
  bind(But_ReadVer, &TFrmMain::But_ReadVerClick);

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

// The window talks to the module it shows through one session; its state is MyClass's, its tick
// TimerRead, and its pauses block as the module's timing was designed around.
void TFrmMain::CreateSession() {
  sessionChannel_ = MakeWindowChannel();
  sessionEvents_ = MakeWindowEvents(*this);
  pauses_ = std::make_unique<BusyPause>(*this);
  SessionStateRef state{&MyClass.PendingCommand, &MyClass.AckPending, &MyClass.WriteAll,
                        &MyClass.SingleQuery, &ReplyErrorCount};
  session_ = std::make_unique<ModuleSession>(state, *sessionChannel_, *TimerRead, *pauses_,
                                             *sessionEvents_, TimerOut);
  serialChannel_ = std::make_unique<SerialChannel>(*ComPort, *TimerPortRes);
  serialChannel_->Attach(session_.get());
  sessionChannel_->SetSerial(*serialChannel_);
}

// The window's channel is the UDP one or the serial one, as the operator switched it; frames carry
// the address of the module chosen in the list.
std::unique_ptr<SwitchedChannel> TFrmMain::MakeWindowChannel() {
  SwitchedChannel::Choice choice;
  choice.serial = [] { return MyClass.SerialMode; };
  choice.moduleAddress = [](SessionChannel::Use use) -> std::string {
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
  choice.localMac = [] { return MyClass.LocalMac; };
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
  DCHP_Model->SetItems(TextItems(DhcpList()));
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
void TFrmMain::MySocketError(TcmSocket*, int, const char*) {}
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
