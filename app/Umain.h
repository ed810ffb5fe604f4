#pragma once
// TFrmMain: the main window. It owns its controls, its timers, the serial port ComPort and the UDP
// endpoint MySocket, and the module session it works through; the core's channels work on those
// components (UdpChannel on MySocket, SerialChannel on ComPort and TimerPortRes), so the window
// neither binds the socket, nor reads an envelope, nor collects serial bytes. Its handlers are
// defined in app/, one file per subsystem, and start session operations and turn the session's
// events into what the operator sees. The Qt view (app/gui) shows these models on screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TovikVersion.h"
#include "app/Mylib.h"
#include "app/ParamControlList.h"
#include "app/widgets/Application.h"
#include "app/widgets/Controls.h"
#include "app/widgets/SerialSetup.h"
#include "discovery/Search.h"
#include "discovery/SerialChannel.h"
#include "discovery/SwitchedChannel.h"
#include "discovery/UdpChannel.h"
#include "platform/SerialDevice.h"
#include "platform/Texts.h"
#include "protocol/ModuleSession.h"
#include "transport/Cmsocket.h"
#include "transport/ComPort.h"

namespace tovik {

// The declarations each entry of the window's control list gives the form.
#define TOVIK_ROW_MEMBERS(param, label, kind, value, query, set, content) \
  TLabel* label;                                                          \
  kind* value;                                                            \
  TButton* query;                                                         \
  TButton* set;
#define TOVIK_QUERY_HANDLER(param, button) void button##Click();
#define TOVIK_ROW_QUERY_HANDLER(param, label, kind, value, query, set, content) \
  TOVIK_QUERY_HANDLER(param, query)
#define TOVIK_SET_HANDLER(param, button) void button##Click();
#define TOVIK_ROW_SET_HANDLER(param, label, kind, value, query, set, content) \
  TOVIK_SET_HANDLER(param, set)

class TFrmMain {
 public:
  // The title bar carries the program's version, as the build defines it.
  static constexpr const char* kCaption = "Tovik   V" TOVIK_VERSION "  ";
  static constexpr int kClientWidth = 710;
  static constexpr int kClientHeight = 597;

  // Builds the window and its components, runs the port check and binds MySocket; `serialDevice`
  // is the device under ComPort. FormCreate runs after it (CreateMainForm does both).
  TFrmMain(TApplication& application, std::unique_ptr<SerialDevice> serialDevice);
  ~TFrmMain();
  TFrmMain(const TFrmMain&) = delete;
  TFrmMain& operator=(const TFrmMain&) = delete;

  TApplication& Application;
  // The window's state: the modules found, the one chosen, the channel, the PC's addresses.
  TMYCLASS MyClass;

  // The window.
  std::string Caption = kCaption;
  int Left = 0, Top = 0;
  Signal PositionChanged;
  // True for the length of a designed blocking pause between module commands, during which the
  // window takes no input; the view shows the wait cursor meanwhile, so it does not look hung.
  bool Busy = false;
  Signal BusyChanged;

  // Every component, in creation order; the form owns them.
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
  TComponent* FindComponent(const std::string& name) const;
  // The control holding the input focus (nullptr for none).
  TControl* ActiveControl = nullptr;
  void FocusControl(TControl* control);
  Signal FocusChanged;

  // Layout containers.
  TGroupBox* GroupBox1;
  TGroupBox* GroupBox2;
  TGroupBox* GroupBox3;
  TGroupBox* GroupBox4;
  TGroupBox* GroupBox5;

  // Module list, adapters and actions.
  TComboBox* CmbAdapters;
  TListBox* ListBoxIP;
  TButton* But_UDPFind;
  TButton* But_Read;
  TButton* But_Default;
  TButton* But_OneKey;

  // Parameter rows: caption label, value, query button, set button (app/ParamControlList.h).
  TOVIK_PARAM_CONTROLS(TOVIK_ROW_MEMBERS, TOVIK_NO_PARAM_BUTTON, TOVIK_NO_PARAM_BUTTON)

  // The module's serial parameters (in GroupBox5).
  TLabel* Label_Baud;
  TComboBox* Cmb_Baud;
  TLabel* Label_DataBit;
  TComboBox* Cmb_DataBit;
  TLabel* Label_StopBit;
  TComboBox* Cmb_StopBit;
  TLabel* Label_Parity;
  TComboBox* Cmb_Parity;
  TButton* But_UARTCheck;
  TButton* But_SetUART;

  // Information area (GroupBox3).
  TButton* But_Clear;
  TButton* But_ReadVer;
  TLabel* Label_Ver;
  TEdit* LaVersion;
  TMemo* MemoInfo;
  TComboBox* Cmb_ComBaud;

  // Menu.
  TControl* MainMenu1;
  TMenuItem* N9;
  TMenuItem* N10;
  TMenuItem* N11;
  TMenuItem* N12;
  TMenuItem* N13;
  TMenuItem* N2;
  TMenuItem* N8;
  TMenuItem* TCPIP1;

  // Non-visual components.
  TTimer* TimerRead;
  TTimer* TimerOut;
  TTimer* TimerPortRes;
  TWindowComPort* ComPort;
  TcmSocket* MySocket = nullptr;

  // Start-up and window (app/Umain.cpp).
  void FormCreate();
  void FormShow();
  void FormClose();
  void But_ClearClick();
  void N9Click();
  void N2Click();
  void N12Click();
  // Language (app/Umain.cpp): the other language from the menu, or one given at start. Captions
  // and box lists change at once; log lines already written stay as they were.
  void N13Click();
  void SetWindowLanguage(Language language);
  std::function<void(Language)> OnLanguageChosen;

  // Configuration file (app/Config.cpp).
  void N10Click();
  void N11Click();
  void SaveConfig();
  void RestoreConfig();

  // The conversation with the module the window shows (the module chosen, or the serial line).
  ModuleSession& Session() { return *session_; }
  // The channels the window's session works on.
  UdpChannel& Udp() { return *udp_; }
  SerialChannel& SerialLine() { return *serialChannel_; }

  // Sequencer (app/Sequencer.cpp).
  void LogInfo(const std::string& text);
  void NoteWarningsCounted();
  void TimerReadTimer();
  void TimerOutTimer();
  void But_ReadClick();
  void But_OneKeyClick();
  // A parameter's query button: the session asks the module for it.
  TOVIK_PARAM_CONTROLS(TOVIK_ROW_QUERY_HANDLER, TOVIK_QUERY_HANDLER, TOVIK_NO_PARAM_BUTTON)

  // A reply goes to the module session; app/WindowEvents.cpp shows the session's events.
  void InterpretReply(const std::string& text);

  // Set operations (app/SetOperations.cpp).
  // A parameter's set button: its value from its controls, checked, then the session's set.
  TOVIK_PARAM_CONTROLS(TOVIK_ROW_SET_HANDLER, TOVIK_NO_PARAM_BUTTON, TOVIK_SET_HANDLER)
  void But_DefaultClick();

  // Search and selection (app/Search.cpp).
  void But_UDPFindClick();
  void MySocketReceive(TcmSocket* Sender, int PeerSocket, std::uint16_t PeerPort,
                       std::uint32_t PeerIP, const char* pBuf, int DataLen);
  void ListBoxIPClick();
  // Whose replies the window's link takes at this moment.
  UdpChannel::Choice WorkedModule() const;
  // The search's claim on a datagram: while a search runs, it is listed and interpreted here.
  bool TakeSearchReply(const Datagram& datagram);

  // The window's session channel (app/Umain.cpp).
  std::unique_ptr<SwitchedChannel> MakeWindowChannel();

  // Adapters (app/Adapters.cpp).
  void ListAdapters();
  void CmbAdaptersClick();

  // Serial link (app/SerialLink.cpp).
  void N8Click();
  void TCPIP1Click();
  void SwitchToSerial();
  void TimerPortResTimer();
  void ComPortRxChar(int Count);

  // Socket events the window takes no action on.
  void MySocketError(TcmSocket* Sender, int ErroCode, const char* ErrorMsg);
  void MySocketAccept(TcmSocket* Sender, int socket, std::uint32_t IP, std::uint16_t Port);
  void MySocketDiscard(TcmSocket* Sender, int socket, std::uint32_t IP, std::uint16_t Port);
  void MySocketActiveChanged(TcmSocket* Sender);

 private:
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    components_.push_back(std::move(owned));
    return raw;
  }
  // A control whose caption is a message id: shown in the window's language, and again after a
  // switch.
  template <class T>
  T* Texted(T* control) {
    textIds_.emplace_back(control, control->Caption());
    control->SetCaption(Text(control->Caption()));
    return control;
  }
  void InitializeComponents(std::unique_ptr<SerialDevice> serialDevice);
  void ConnectEvents();
  // Positions and sizes of every control, as designed (app/Layout.cpp).
  void ApplyLayout();
  void CreateSession();
  void CreateSocket();
  // Binds MySocket to port 5000 on a local address (through the UDP channel) and takes that
  // address and its MAC text as the PC's own (start-up and adapter choice).
  void BindMySocket(std::uint32_t localIP);
  bool ReopenForSearch();
  std::string socketError_;  // the socket's last error, for the log
  void CheckPort5000();
  void ShowHelp();

  std::vector<std::unique_ptr<TComponent>> components_;
  std::vector<std::pair<TControl*, std::string>> textIds_;
  std::unique_ptr<SwitchedChannel> sessionChannel_;
  std::unique_ptr<SessionEvents> sessionEvents_;
  std::unique_ptr<PausePolicy> pauses_;
  std::unique_ptr<ModuleSession> session_;
  std::unique_ptr<SerialChannel> serialChannel_;
  std::unique_ptr<UdpChannel> udp_;
  std::unique_ptr<UdpChannel::Link> udpLink_;
  std::unique_ptr<SearchIntake> searchIntake_;
  std::uint64_t countedLogAt_ = 1;  // the count of repeated warnings the log gives next
};

#undef TOVIK_ROW_MEMBERS
#undef TOVIK_ROW_QUERY_HANDLER
#undef TOVIK_QUERY_HANDLER
#undef TOVIK_ROW_SET_HANDLER
#undef TOVIK_SET_HANDLER

// Builds the main window and runs its creation event.
std::unique_ptr<TFrmMain> CreateMainForm(TApplication& application,
                                         std::unique_ptr<SerialDevice> serialDevice);

}  // namespace tovik
