#include <array>
#include <string>

#include "app/Umain.h"
#include "platform/Encoding.h"
#include "protocol/ReplyText.h"

// Every reply from either channel comes here: the code in PendingCommand says what it answers. A
// query answer fills its control and moves the read chain on (or asks again); a set answer logs and
// moves the write chain on.

namespace tovik {

namespace {

constexpr const char* kTooManyErrors = "连续3次应答错误";

// How an accepted query answer reaches its control.
enum class Take { None, Model, Gateway, Mask, IP, DIP, Port, DPort, DCHP, Name, UART, MAC };

struct QueryState {
  std::uint16_t wait;
  const char* keyword;
  Take take;
  std::uint16_t next;
  std::uint16_t resend;
  const char* success;
  const char* failure;
};

constexpr std::array<QueryState, 12> kQueryStates = {{
    {pcWaitAT, "OK", Take::None, pcSendModel, pcSendAT, "          AT命令响应成功",
     "          AT命令响应失败"},
    {pcWaitModel, "+MODEL", Take::Model, pcSendGateway, pcSendModel, "          查询工作模式成功",
     "          查询工作模式失败"},
    {pcWaitGateway, "+GATEWAY", Take::Gateway, pcSendMask, pcSendGateway,
     "          查询网关IP地址成功", "          查询网关IP地址失败"},
    {pcWaitMask, "+MASK", Take::Mask, pcSendIP, pcSendMask, "          查询子网掩码成功",
     "          查询子网掩码失败"},
    {pcWaitIP, "+IP", Take::IP, pcSendDIP, pcSendIP, "          查询模块IP地址成功",
     "          查询模块IP地址失败"},
    {pcWaitDIP, "+DIP", Take::DIP, pcSendPort, pcSendDIP, "          查询模块目的IP地址成功",
     "          查询模块目的IP地址失败"},
    {pcWaitPort, "+PORT", Take::Port, pcSendDPort, pcSendPort, "          查询模块端口成功",
     "          查询模块端口失败"},
    {pcWaitDPort, "+DPORT", Take::DPort, pcSendDCHP, pcSendDPort, "          查询模块目的端口成功",
     "          查询模块目的端口失败"},
    {pcWaitDCHP, "+DCHP", Take::DCHP, pcSendName, pcSendDCHP, "          查询模块DCHP模式成功",
     "          查询模块DCHP模式失败"},
    {pcWaitName, "+NAME", Take::Name, pcSendUART, pcSendName, "          查询模块设备名称成功",
     "          查询模块设备名称失败"},
    {pcWaitUART, "+UART", Take::UART, pcSendMAC, pcSendUART, "          查询模块串口参数成功",
     "          查询模块串口参数失败"},
    {pcWaitMAC, "+MAC", Take::MAC, pcSendVer, pcSendMAC, "          查询模块MAC地址成功",
     "          查询模块MAC地址失败"},
}};

struct SetState {
  std::uint16_t wait;
  const char* success;
  const char* failure;
  TButton* TFrmMain::*next;  // the write chain's next button; nullptr ends the chain
};

const std::array<SetState, 11> kSetStates = {{
    {pcWaitSetModel, "          设置工作模式成功", "          设置工作模式失败",
     &TFrmMain::But_GATEWAY},
    {pcWaitSetGateway, "          设置网关IP成功", "          设置网关IP失败", &TFrmMain::But_MASK},
    {pcWaitSetMask, "          设置子网掩码成功", "          设置子网掩码失败", &TFrmMain::But_IP},
    {pcWaitSetIP, "          设置模块IP成功", "          设置模块IP失败", &TFrmMain::But_DIP},
    {pcWaitSetDIP, "          设置模块目的IP成功", "          设置模块目的IP失败",
     &TFrmMain::But_Port},
    {pcWaitSetPort, "          设置模块端口成功", "          设置模块端口失败",
     &TFrmMain::But_DPort},
    {pcWaitSetDPort, "          设置模块目的端口成功", "          设置模块目的端口失败",
     &TFrmMain::But_SetDCHP},
    {pcWaitSetDCHP, "          设置DCHP模式成功", "          设置DCHP模式失败",
     &TFrmMain::But_SetName},
    {pcWaitSetName, "          设置模块设备名称成功", "          设置模块设备名称失败",
     &TFrmMain::But_SetUART},
    {pcWaitSetUART, "          设置模块串口参数成功", "          设置模块串口参数失败", nullptr},
    {pcWaitSetMAC, "          设置模块MAC地址成功", "          设置模块MAC地址失败", nullptr},
}};

template <class State, std::size_t N>
const State* Find(const std::array<State, N>& states, std::uint16_t code) {
  for (const auto& state : states) {
    if (state.wait == code) return &state;
  }
  return nullptr;
}

// Reply values are CP936 bytes; the controls hold UTF-8.
void ShowText(TEdit* edit, const std::string& bytes) {
  edit->SetText(Cp936ToUtf8(bytes));
}

// A digit outside the box's list (or no digit at all) leaves the box without a choice, so a
// value the program does not know is never shown as one it does.
void ShowChoice(TComboBox* box, int digit) {
  box->SetItemIndex(digit);
}

}  // namespace

namespace {

void TakeValue(TFrmMain& f, Take take, const ReplyText& reply) {
  switch (take) {
    case Take::None:
      break;
    case Take::Model:
      ShowChoice(f.Cmb_Model, reply.DigitAt(7));
      break;
    case Take::Gateway:
      ShowText(f.Edt_GATEWAY, reply.ValueFrom(9));
      break;
    case Take::Mask:
      ShowText(f.Edt_MASK, reply.ValueFrom(6));
      break;
    case Take::IP:
      ShowText(f.Edt_IP, reply.ValueFrom(4));
      break;
    case Take::DIP:
      ShowText(f.Edt_DIP, reply.ValueFrom(5));
      break;
    case Take::Port:
      ShowText(f.Edt_Port, reply.ValueFrom(6));
      break;
    case Take::DPort:
      ShowText(f.Edt_DPort, reply.ValueFrom(7));
      break;
    case Take::DCHP:
      ShowChoice(f.DCHP_Model, reply.DigitAt(6));
      break;
    case Take::Name:
      ShowText(f.Edt_Name, reply.ValueFrom(6));
      break;
    case Take::MAC:
      ShowText(f.Edt_MAC, reply.ValueFrom(5));
      break;
    case Take::UART: {
      const auto uart = reply.UartValues();
      f.Cmb_Baud->SetText(Cp936ToUtf8(uart.baud));
      // The data bits are shown as the number the module sent; a byte that is no digit shows
      // nothing rather than a negative or two-digit count.
      if (uart.dataBits >= 0 && uart.dataBits <= 9) {
        f.Cmb_DataBit->SetText(std::to_string(uart.dataBits));
      } else {
        f.Cmb_DataBit->SetItemIndex(-1);
      }
      ShowChoice(f.Cmb_StopBit, uart.stopBits);
      ShowChoice(f.Cmb_Parity, uart.parity);
      break;
    }
  }
}

// Each result line is followed by an empty line without a time stamp.
void LogResult(TFrmMain& f, const char* line) {
  f.LogInfo(line);
  f.MemoInfo->Add("");
}

// A bad answer to a query: ask again up to three times, then give up with a box.
void RetryOrGiveUp(TFrmMain& f, std::uint16_t resend, const char* failure) {
  if (f.ReplyErrorCount < 3) {
    ++f.ReplyErrorCount;
    MyClass.PendingCommand = resend;
    return;
  }
  f.ReplyErrorCount = 0;
  f.TimerRead->SetEnabled(false);
  LogResult(f, failure);
  f.Application.MessageBox(kTooManyErrors, "提示", BoxButtons::OkCancel);
}

void InterpretQuery(TFrmMain& f, const QueryState& state, const ReplyText& reply) {
  // On the serial channel the tick does not re-arm itself; the answer lets the chain go on.
  if (MyClass.SerialMode) f.TimerRead->SetEnabled(true);
  if (!reply.Contains(state.keyword)) {
    RetryOrGiveUp(f, state.resend, state.failure);
    return;
  }
  TakeValue(f, state.take, reply);
  f.ReplyErrorCount = 0;
  if (state.wait == pcWaitAT || !MyClass.SingleQuery) {
    // The link test belongs to read-all only, so it goes on whatever SingleQuery says.
    MyClass.PendingCommand = state.next;
  } else {
    MyClass.SingleQuery = false;
  }
  LogResult(f, state.success);
}

void InterpretDefault(TFrmMain& f, const ReplyText& reply) {
  if (MyClass.SerialMode) {
    f.TimerRead->SetEnabled(true);
    f.Application.Loop().Pause(1000);
  }
  if (!reply.Contains("OK")) {
    RetryOrGiveUp(f, pcSendDefault, "          恢复出厂设置命令响应失败");
    return;
  }
  f.ReplyErrorCount = 0;
  f.LogInfo("          恢复出厂设置命令响应成功");
  // The module restarts with its defaults; read-all then begins after its own 2000 ms.
  f.Application.Loop().Pause(3000);
  f.But_Read->Click();
  f.MemoInfo->Add("");
}

void InterpretVersion(TFrmMain& f, const ReplyText& reply) {
  if (MyClass.SerialMode) f.TimerRead->SetEnabled(true);
  if (!reply.Contains("+VER")) {
    f.TimerRead->SetEnabled(false);
    LogResult(f, "          读取版本号失败");
    return;
  }
  const std::string version = Cp936ToUtf8(reply.LineFrom(5));
  // The version box is read-only for the operator; it is enabled only while it takes the text.
  f.LaVersion->SetEnabled(true);
  f.LaVersion->SetText(version);
  f.LaVersion->SetEnabled(false);
  f.LogInfo("          读取版本号成功");
  f.LogInfo("版本号为： " + version);
  f.MemoInfo->Add("");
  MyClass.SingleQuery = false;
  f.TimerRead->SetEnabled(false);
}

// After the module's serial side changed, the PC's port must follow: the setup dialog comes back
// until the port runs at the rate chosen for the module.
void FollowModuleBaudRate(TFrmMain& f) {
  f.LogInfo("          请重新设置软件的串口参数！");
  if (f.ComPort->Connected()) f.ComPort->SetConnected(false);
  for (;;) {
    f.ComPort->ShowSetupDialog();
    if (f.Cmb_Baud->ItemIndex() + 1 == static_cast<int>(f.ComPort->BaudRate())) break;
    f.Application.MessageBox("请重新选择波特率！", "提示", BoxButtons::Ok, BoxIcon::Error);
  }
  if (!f.ComPort->Connected()) f.ComPort->SetConnected(true);
}

// The selected module now answers to the address just set: its record and its list line follow.
void AdoptNewModuleAddress(TFrmMain& f) {
  const int selected = MyClass.SelectedModule;
  if (selected < 0 || selected >= TMYCLASS::kMaxModules) return;
  const std::string typed = f.Edt_MAC->Text();
  MyClass.ModuleMacs[static_cast<std::size_t>(selected)] = Utf8ToCp936(typed).value_or(typed);
  f.ListBoxIP->SetLine(selected, MyClass.ModuleLine(selected));
}

void InterpretSet(TFrmMain& f, const SetState& state, const ReplyText& reply) {
  if (state.wait == pcWaitSetDIP) f.TimerOut->SetEnabled(false);
  if (!reply.Contains("OK")) {
    MyClass.WriteAll = false;
    f.TimerRead->SetEnabled(false);
    LogResult(f, state.failure);
    return;
  }
  LogResult(f, state.success);
  f.TimerRead->SetEnabled(false);
  if (state.wait == pcWaitSetUART) {
    if (MyClass.SerialMode) FollowModuleBaudRate(f);
    MyClass.WriteAll = false;
    f.TimerRead->SetEnabled(false);
    return;
  }
  if (state.wait == pcWaitSetMAC) {
    MyClass.WriteAll = false;
    f.TimerRead->SetEnabled(false);
    if (!MyClass.SerialMode) AdoptNewModuleAddress(f);
    return;
  }
  if (MyClass.WriteAll && state.next) {
    // The module needs a moment to store one parameter before it takes the next.
    f.Application.Loop().Pause(300);
    (f.*state.next)->Click();
  }
}

}  // namespace

void TFrmMain::InterpretReply(const std::string& text) {
  // On UDP the next tick comes 30 ms after any reply, so a read-all runs at the module's pace.
  if (TimerRead->Enabled() && !MyClass.SerialMode) {
    TimerRead->SetEnabled(false);
    TimerRead->SetInterval(30);
    TimerRead->SetEnabled(true);
  }
  const ReplyText reply(text);
  const std::uint16_t code = MyClass.PendingCommand;
  if (const QueryState* query = Find(kQueryStates, code)) {
    InterpretQuery(*this, *query, reply);
  } else if (const SetState* set = Find(kSetStates, code)) {
    InterpretSet(*this, *set, reply);
  } else if (code == pcWaitDefault) {
    InterpretDefault(*this, reply);
  } else if (code == pcWaitVer) {
    InterpretVersion(*this, reply);
  }
}

}  // namespace tovik
