#include "app/Umain.h"

#include "app/WindowSession.h"
#include "platform/HostFacts.h"
#include "protocol/Catalogue.h"

namespace tovik {

namespace {

// The boxes' lists come from the parameter catalogue, the one list the command line reads too.
std::vector<std::string> Items(std::span<const char* const> list) {
  return {list.begin(), list.end()};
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
  Application.SetBoxOverflow(
      [this](const MessageBoxRequest& box) { LogInfo("【" + box.caption + "】" + box.text); });
}

TFrmMain::~TFrmMain() {
  Application.SetBoxOverflow(nullptr);
}

void TFrmMain::InitializeComponents(std::unique_ptr<SerialDevice> serialDevice) {
  GroupBox1 = Make<TGroupBox>("GroupBox1", "");
  GroupBox2 = Make<TGroupBox>("GroupBox2", "TCPIP参数设置区：", GroupBox1);
  GroupBox3 = Make<TGroupBox>("GroupBox3", "信息显示：", GroupBox1);

  CmbAdapters = Make<TComboBox>("CmbAdapters", "", GroupBox2);
  CmbAdapters->SetText("使用默认网卡");
  GroupBox4 = Make<TGroupBox>("GroupBox4", "IP及端口号：", GroupBox2);
  ListBoxIP = Make<TListBox>("ListBoxIP", "", GroupBox4);
  But_UDPFind = Make<TButton>("But_UDPFind", "搜索模块 ", GroupBox2);
  But_Read = Make<TButton>("But_Read", "读参数", GroupBox2);
  But_Default = Make<TButton>("But_Default", "出厂设置", GroupBox2);
  But_OneKey = Make<TButton>("But_OneKey", "一键写入", GroupBox2);

  Label_Model = Make<TLabel>("Label_Model", "工作模式：", GroupBox2);
  Cmb_Model = WithItems(Make<TComboBox>("Cmb_Model", "", GroupBox2), Items(WorkModeList()), 0);
  But_ModelCheck = Make<TButton>("But_ModelCheck", "查询", GroupBox2);
  But_Model = Make<TButton>("But_Model", "设置", GroupBox2);
  Label_IP = Make<TLabel>("Label_IP", "模块IP：", GroupBox2);
  Edt_IP = WithText(Make<TEdit>("Edt_IP", "", GroupBox2), "192.168.1.199");
  But_IPCheck = Make<TButton>("But_IPCheck", "查询", GroupBox2);
  But_IP = Make<TButton>("But_IP", "设置", GroupBox2);
  Label_GATEWAY = Make<TLabel>("Label_GATEWAY", "网关IP：", GroupBox2);
  Edt_GATEWAY = WithText(Make<TEdit>("Edt_GATEWAY", "", GroupBox2), "192.168.1.1");
  But_GATEWAYCheck = Make<TButton>("But_GATEWAYCheck", "查询", GroupBox2);
  But_GATEWAY = Make<TButton>("But_GATEWAY", "设置", GroupBox2);
  Label_DIP = Make<TLabel>("Label_DIP", "目的IP：", GroupBox2);
  Edt_DIP = WithText(Make<TEdit>("Edt_DIP", "", GroupBox2), "192.168.1.190");
  But_DIPCheck = Make<TButton>("But_DIPCheck", "查询", GroupBox2);
  But_DIP = Make<TButton>("But_DIP", "设置", GroupBox2);
  Label_MASK = Make<TLabel>("Label_MASK", "子网掩码：", GroupBox2);
  Edt_MASK = WithText(Make<TEdit>("Edt_MASK", "", GroupBox2), "255.255.255.0");
  But_MASKCheck = Make<TButton>("But_MASKCheck", "查询", GroupBox2);
  But_MASK = Make<TButton>("But_MASK", "设置", GroupBox2);
  Label_Port = Make<TLabel>("Label_Port", "端口号：", GroupBox2);
  Edt_Port = WithText(Make<TEdit>("Edt_Port", "", GroupBox2), "12345");
  But_PortCheck = Make<TButton>("But_PortCheck", "查询", GroupBox2);
  But_Port = Make<TButton>("But_Port", "设置", GroupBox2);
  Label_MAC = Make<TLabel>("Label_MAC", "MAC地址：", GroupBox2);
  Edt_MAC = WithText(Make<TEdit>("Edt_MAC", "", GroupBox2), "4E:17:00:00:00:00");
  But_MACCheck = Make<TButton>("But_MACCheck", "查询", GroupBox2);
  But_SetMAC = Make<TButton>("But_SetMAC", "设置", GroupBox2);
  But_SetMAC->SetEnabled(false);
  But_SetMAC->SetVisible(false);
  Label_DPort = Make<TLabel>("Label_DPort", "目的端口：", GroupBox2);
  Edt_DPort = WithText(Make<TEdit>("Edt_DPort", "", GroupBox2), "6000");
  But_DPortCheck = Make<TButton>("But_DPortCheck", "查询", GroupBox2);
  But_DPort = Make<TButton>("But_DPort", "设置", GroupBox2);
  Label_DCHP = Make<TLabel>("Label_DCHP", "DHCP模式：", GroupBox2);
  DCHP_Model = WithItems(Make<TComboBox>("DCHP_Model", "", GroupBox2), Items(DhcpList()), 0);
  But_DCHPCheck = Make<TButton>("But_DCHPCheck", "查询", GroupBox2);
  But_SetDCHP = Make<TButton>("But_SetDCHP", "设置", GroupBox2);
  Label_Name = Make<TLabel>("Label_Name", "设备名称：", GroupBox2);
  Edt_Name = WithText(Make<TEdit>("Edt_Name", "", GroupBox2), "123");
  But_NameCheck = Make<TButton>("But_NameCheck", "查询", GroupBox2);
  But_SetName = Make<TButton>("But_SetName", "设置", GroupBox2);

  GroupBox5 = Make<TGroupBox>("GroupBox5", "串口参数设置：", GroupBox2);
  Label_Baud = Make<TLabel>("Label_Baud", "波特率：", GroupBox5);
  Cmb_Baud = WithItems(Make<TComboBox>("Cmb_Baud", "", GroupBox5), Items(BaudRateList()), 0);
  Label_DataBit = Make<TLabel>("Label_DataBit", "数据位：", GroupBox5);
  Cmb_DataBit = WithItems(Make<TComboBox>("Cmb_DataBit", "", GroupBox5), Items(DataBitList()), 0);
  Label_StopBit = Make<TLabel>("Label_StopBit", "停止位：", GroupBox5);
  Cmb_StopBit = WithItems(Make<TComboBox>("Cmb_StopBit", "", GroupBox5), Items(StopBitList()), 0);
  Label_Parity = Make<TLabel>("Label_Parity", "校验：", GroupBox5);
  Cmb_Parity = WithItems(Make<TComboBox>("Cmb_Parity", "", GroupBox5), Items(ParityList()), 0);
  But_UARTCheck = Make<TButton>("But_UARTCheck", "查询", GroupBox5);
  But_SetUART = Make<TButton>("But_SetUART", "设置", GroupBox5);

  But_Clear = Make<TButton>("But_Clear", "清除显示", GroupBox3);
  But_ReadVer = Make<TButton>("But_ReadVer", "读固件版本号", GroupBox3);
  But_ReadVer->SetFontHeight(-8);
  Label_Ver = Make<TLabel>("Label_Ver", "Ver：", GroupBox3);
  Label_Ver->SetFontHeight(-13);
  LaVersion = Make<TEdit>("LaVersion", "", GroupBox3);
  LaVersion->SetEnabled(false);
  MemoInfo = Make<TMemo>("MemoInfo", "", GroupBox3);
  Cmb_ComBaud = WithItems(Make<TComboBox>("Cmb_ComBaud", "", GroupBox3), Items(BaudRateList()), 12);
  Cmb_ComBaud->SetVisible(false);

  MainMenu1 = Make<TControl>("MainMenu1", "");
  N9 = Make<TMenuItem>("N9", "文件", "", MainMenu1);
  N10 = Make<TMenuItem>("N10", "还原配置", "Ctrl+D", N9);
  N11 = Make<TMenuItem>("N11", "保存配置", "Ctrl+S", N9);
  N12 = Make<TMenuItem>("N12", "退出", "Ctrl+Q", N9);
  N2 = Make<TMenuItem>("N2", "通讯方式", "", MainMenu1);
  N2->SetVisible(false);
  N8 = Make<TMenuItem>("N8", "串口通讯", "Ctrl+P", N2);
  TCPIP1 = Make<TMenuItem>("TCPIP1", "TCPIP通讯", "Ctrl+T", N2);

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
  sessionChannel_ = MakeWindowChannel(*this);
  sessionEvents_ = MakeWindowEvents(*this);
  pauses_ = std::make_unique<BusyPause>(*this);
  SessionStateRef state{&MyClass.PendingCommand, &MyClass.AckPending, &MyClass.WriteAll,
                        &MyClass.SingleQuery, &ReplyErrorCount};
  session_ = std::make_unique<ModuleSession>(state, *sessionChannel_, *TimerRead, *pauses_,
                                             *sessionEvents_, TimerOut);
  serialChannel_ = std::make_unique<SerialChannel>(*ComPort, *TimerPortRes);
  serialChannel_->Attach(session_.get());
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
        Application.MessageBox(text, "提示", BoxButtons::OkCancel);
      });
  udp_->SetClaimingSearch([this](const Datagram& d) { return TakeSearchReply(d); });
  udpLink_ = udp_->LinkToChosen([this] { return WorkedModule(); });
  udpLink_->Attach(session_.get());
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
    Application.MessageBox("5000端口已被占用，请关闭相应的软件!", "警告：", BoxButtons::Ok);
  }
}

void TFrmMain::ShowHelp() {
  MemoInfo->Add("操作说明：");
  MemoInfo->Add("  1、搜索模块 按键：在TCP模式下可用，搜索到的模块将在左边的框内显示");
  MemoInfo->Add("  2、读参数 按键：将模块所有可读参数均读取出显示");
  MemoInfo->Add("  3、出厂设置 按键：将所有的参数恢复为出厂默认值");
  MemoInfo->Add("  4、一键写入 按键：将所有的参数写入到模块中");
  MemoInfo->Add("  5、每个参数都有独立的 查询 及 设置 的按键");
}

void TFrmMain::FormCreate() {
  ShowHelp();
  MemoInfo->Add("软件刚打开默认通讯方式为：UDP");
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
