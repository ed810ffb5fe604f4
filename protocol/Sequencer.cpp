/*
 * Drives the window's queries. Each check button stores a send code in MyClass.PendingCommand and
 * starts TimerRead. The tick looks that code up in kSendSteps, sends the command, logs it and
 * leaves the row's wait code in its place. Until the code changes again, later ticks find no send
 * step and send nothing. AckPending carries from one tick to the next: it is set when a watched
 * step is sent, and the next tick then shows a timeout box unless something cleared it first. Over
 * serial the tick hands off to TimerPortRes instead of rearming itself.
 */
#include <array>
#include <ctime>

#include "app/Umain.h"
#include "protocol/Guard.h"

// The transmit tick and the buttons that start queries: a button stores a send code and starts
// TimerRead; the tick sends the query the code names and stores its wait code; the reply
// (Interpreter.cpp) moves the code on.

namespace tovik {

namespace {

// One row for each sendable code. After sending, the tick replaces send with wait, so a row goes
// out once per press.
struct SendStep {
  std::uint16_t send;
  const char* command;
  const char* log;
  std::uint16_t wait;
  bool watchReply;  // the tick after this one reports "应答超时" unless some datagram came
};

constexpr std::array<SendStep, 14> kSendSteps = {{
    {pcSendAT, "AT", "发送AT命令", pcWaitAT, true},
    {pcSendDefault, "AT+DEFAULT", "发送恢复出厂设置命令", pcWaitDefault, true},
    {pcSendVer, "AT+VER=?", "读取版本号", pcWaitVer, false},
    {pcSendModel, "AT+MODEL=?", "查询工作模式", pcWaitModel, false},
    {pcSendGateway, "AT+GATEWAY=?", "查询网关IP地址", pcWaitGateway, false},
    {pcSendMask, "AT+MASK=?", "查询子网掩码", pcWaitMask, false},
    {pcSendIP, "AT+IP=?", "查询模块IP地址", pcWaitIP, false},
    {pcSendDIP, "AT+DIP=?", "查询模块目的IP地址", pcWaitDIP, false},
    {pcSendPort, "AT+PORT=?", "查询模块端口", pcWaitPort, false},
    {pcSendDPort, "AT+DPORT=?", "查询模块目的端口", pcWaitDPort, false},
    {pcSendUART, "AT+UART=?", "查询串口参数", pcWaitUART, false},
    {pcSendMAC, "AT+MAC=?", "查询MAC地址", pcWaitMAC, false},
    {pcSendDCHP, "AT+DCHP=?", "查询DCHP模式", pcWaitDCHP, false},
    {pcSendName, "AT+NAME=?", "查询设备名称", pcWaitName, false},
}};

// Linear search that returns nullptr for wait codes, pcIdle or any code not listed. The tick then
// sends nothing.
const SendStep* FindSendStep(std::uint16_t code) {
  for (const auto& step : kSendSteps) {
    if (step.send == code) return &step;
  }
  return nullptr;
}

// The first tick comes 50 ms later, and TimerReadTimer resets the interval to 150 ms for the ticks
// after it. Without a target nothing is changed.
void StartSingleQuery(TFrmMain& form, std::uint16_t sendCode) {
  if (!HasTarget(form)) return;
  form.TimerRead->SetInterval(50);
  form.TimerRead->SetEnabled(true);
  MyClass.PendingCommand = sendCode;
  MyClass.SingleQuery = true;
}

}  // namespace

// A serial connection counts as a target without any selected module.
bool HasTarget(TFrmMain& form) {
  if (MyClass.SelectedModule >= 0 || MyClass.SerialMode) return true;
  form.Application.MessageBox("请选择IP！", "提示", BoxButtons::Ok, BoxIcon::Stop);
  return false;
}

void TFrmMain::LogInfo(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[128];
  // strftime returns 0 when the stamp does not fit, and the line then starts with ": ".
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%x %X", &local);
  MemoInfo->Add(std::string(stamp, length) + ": " + text);
}

void TFrmMain::TimerReadTimer() {
  // Disabled first, so that either early return leaves the tick stopped until a button starts it
  // again.
  TimerRead->SetEnabled(false);
  TimerRead->SetInterval(150);
  if (MyClass.AckPending) {
    MyClass.AckPending = false;
    Application.MessageBox("应答超时", "提示", BoxButtons::OkCancel);
    return;
  }
  if (!MySocket->Active() && !MyClass.SerialMode) {
    Application.MessageBox("UDP没建立", "提示", BoxButtons::OkCancel);
    return;
  }
  if (const SendStep* step = FindSendStep(MyClass.PendingCommand)) {
    SendCommand(step->command);
    MyClass.PendingCommand = step->wait;
    LogInfo(step->log);
    if (step->watchReply) MyClass.AckPending = true;
  }
  // Over UDP the tick keeps running even when nothing was sent, so the next tick still checks a
  // watched step's AckPending.
  if (MyClass.SerialMode) {
    TimerPortRes->SetEnabled(true);
  } else {
    TimerRead->SetEnabled(true);
  }
}

void TFrmMain::TimerOutTimer() {
  LogInfo("模块内部数据已被更改，请稍后重新搜索!");
}

void TFrmMain::But_ReadClick() {
  if (!HasTarget(*this)) return;
  // Right after a confirmed factory default the module restarts; it is given 2000 ms first.
  TimerRead->SetInterval(MyClass.PendingCommand == pcWaitDefault ? 2000 : 30);
  // The interval test above must read the code a factory default left before this line replaces
  // it.
  MyClass.PendingCommand = pcSendAT;
  TimerRead->SetEnabled(true);
}

void TFrmMain::But_OneKeyClick() {
  if (!HasTarget(*this)) return;
  // Set before the click, so the model button's handler starts with the chain already flagged.
  MyClass.WriteAll = true;
  But_Model->Click();
}

void TFrmMain::But_ModelCheckClick() {
  StartSingleQuery(*this, pcSendModel);
}
void TFrmMain::But_GATEWAYCheckClick() {
  StartSingleQuery(*this, pcSendGateway);
}
void TFrmMain::But_MASKCheckClick() {
  StartSingleQuery(*this, pcSendMask);
}
void TFrmMain::But_IPCheckClick() {
  StartSingleQuery(*this, pcSendIP);
}
void TFrmMain::But_DIPCheckClick() {
  StartSingleQuery(*this, pcSendDIP);
}
void TFrmMain::But_PortCheckClick() {
  StartSingleQuery(*this, pcSendPort);
}
void TFrmMain::But_DPortCheckClick() {
  StartSingleQuery(*this, pcSendDPort);
}
void TFrmMain::But_UARTCheckClick() {
  StartSingleQuery(*this, pcSendUART);
}
void TFrmMain::But_MACCheckClick() {
  StartSingleQuery(*this, pcSendMAC);
}
void TFrmMain::But_DCHPCheckClick() {
  StartSingleQuery(*this, pcSendDCHP);
}
void TFrmMain::But_NameCheckClick() {
  StartSingleQuery(*this, pcSendName);
}
void TFrmMain::But_ReadVerClick() {
  StartSingleQuery(*this, pcSendVer);
}

}  // namespace tovik
