#include <optional>
#include <string>

#include "app/Umain.h"
#include "platform/Encoding.h"
#include "protocol/FrameBuilder.h"
#include "protocol/Guard.h"

// The "设置" buttons and "出厂设置": each sends one set command built from its control, stores the
// code its reply is read against and returns; the reply (Interpreter.cpp) does the rest. Values are
// checked before anything is stored or sent: a value the module could not take is refused with a
// box naming the field, and nothing changes.

namespace tovik {

namespace {

struct SetCommand {
  const char* prefix;
  std::uint16_t wait;
  const char* log;
  const char* field;  // what a refusal names: the field's label on the window
};

constexpr SetCommand kModel{"AT+MODEL=", pcWaitSetModel, "设置模块工作模式", "工作模式"};
constexpr SetCommand kGateway{"AT+GATEWAY=", pcWaitSetGateway, "设置网关IP地址", "网关IP"};
constexpr SetCommand kMask{"AT+MASK=", pcWaitSetMask, "设置子网掩码", "子网掩码"};
constexpr SetCommand kIP{"AT+IP=", pcWaitSetIP, "设置模块IP地址", "模块IP"};
constexpr SetCommand kDIP{"AT+DIP=", pcWaitSetDIP, "设置目的IP", "目的IP"};
constexpr SetCommand kPort{"AT+PORT=", pcWaitSetPort, "设置模块端口号", "端口号"};
constexpr SetCommand kDPort{"AT+DPORT=", pcWaitSetDPort, "设置目的端口号", "目的端口"};
constexpr SetCommand kMAC{"AT+MAC=", pcWaitSetMAC, "设置模块MAC地址", "MAC地址"};
constexpr SetCommand kUART{"AT+UART=", pcWaitSetUART, "设置模块串口参数", "波特率"};
constexpr SetCommand kDCHP{"AT+DCHP=", pcWaitSetDCHP, "设置DCHP模式", "DHCP模式"};
constexpr SetCommand kName{"AT+NAME=", pcWaitSetName, "设置模块设备名称", "设备名称"};
constexpr SetCommand kDefault{"AT+DEFAULT", pcWaitDefault, "设置模块出厂默认参数", ""};

constexpr std::size_t kMaxNameBytes = 15;

std::string NotEncodableText(const std::string& field) {
  return field + "含有GBK编码以外的字符，无法发送！";
}

void Refuse(TFrmMain& f, const std::string& text) {
  f.Application.MessageBox(text, "提示", BoxButtons::Ok, BoxIcon::Stop);
}

// The digit of a box's list choice. Typed text chooses no line; "0" minus one is no argument a
// module knows, so it is refused instead of sent.
std::optional<std::string> ChoiceDigit(TFrmMain& f, const TComboBox* box,
                                       const std::string& field) {
  if (box->ItemIndex() < 0) {
    Refuse(f, "请从列表中选择" + field + "！");
    return std::nullopt;
  }
  return std::string(1, static_cast<char>('0' + box->ItemIndex()));
}

// A typed value as it will be sent; refused when CP936 has no bytes for one of its characters.
std::optional<std::string> Encodable(TFrmMain& f, const std::string& text,
                                     const std::string& field) {
  if (!Utf8ToCp936(text)) {
    Refuse(f, NotEncodableText(field));
    return std::nullopt;
  }
  return text;
}

// The first character (UTF-8 sequence) of a text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t width = lead < 0x80    ? 1
                            : lead >= 0xF0 ? 4
                            : lead >= 0xE0 ? 3
                            : lead >= 0xC0 ? 2
                                           : 1;
  return text.substr(0, width);
}

// The module address the frame carries: the selected entry, read afresh; with nothing selected
// (serial channel) the last one kept, which the serial frame does not use anyway.
std::string TargetAddress() {
  return MyClass.SelectedModule >= 0 ? MyClass.GetSelectedMac() : MyClass.SelectedMac;
}

// Builds the frame and refuses one longer than a module takes, naming what made it long.
std::optional<std::string> CheckedFrame(TFrmMain& f, const SetCommand& cmd,
                                        const std::string& argument, const std::string& address) {
  auto frame =
      BuildFrame(std::string(cmd.prefix) + argument, MyClass.SerialMode, address, MyClass.LocalMac);
  if (!frame) {
    Refuse(f, NotEncodableText(cmd.field));
    return std::nullopt;
  }
  if (frame->size() <= kMaxFrameBytes) return frame;
  auto bare = BuildFrame(cmd.prefix, MyClass.SerialMode, address, MyClass.LocalMac);
  const bool addressTooLong = !bare || bare->size() > kMaxFrameBytes || argument.empty();
  Refuse(f, std::string(addressTooLong ? "所选模块的地址" : cmd.field) +
                "太长，设置命令不能超过99个字节！");
  return std::nullopt;
}

// Stores the wait code, logs and sends: the common end of every set operation.
void SendSet(TFrmMain& f, const SetCommand& cmd, const std::string& frame) {
  MyClass.PendingCommand = cmd.wait;
  f.LogInfo(cmd.log);
  SendFrame(f, frame);
  if (MyClass.SerialMode) {
    // The MAC set makes the module store and restart its network side: its answer comes late.
    if (cmd.wait == pcWaitSetMAC) f.TimerPortRes->SetInterval(1800);
    f.TimerPortRes->SetEnabled(true);
  }
  if (cmd.wait == pcWaitSetDIP) f.TimerOut->SetEnabled(true);
}

void RunSet(TFrmMain& f, const SetCommand& cmd, const std::optional<std::string>& argument) {
  if (!argument) return;
  const std::string address = TargetAddress();
  auto frame = CheckedFrame(f, cmd, *argument, address);
  if (!frame) return;
  if (MyClass.SelectedModule >= 0) MyClass.SelectedMac = address;
  SendSet(f, cmd, *frame);
}

void RunTextSet(TFrmMain& f, const SetCommand& cmd, const TEdit* edit) {
  if (!HasTarget(f)) return;
  RunSet(f, cmd, Encodable(f, edit->Text(), cmd.field));
}

void RunChoiceSet(TFrmMain& f, const SetCommand& cmd, const TComboBox* box) {
  if (!HasTarget(f)) return;
  RunSet(f, cmd, ChoiceDigit(f, box, cmd.field));
}

// "baud,data,stop,parity"; nullopt after a refusal.
std::optional<std::string> UartArgument(TFrmMain& f) {
  auto baud = Encodable(f, f.Cmb_Baud->Text(), "波特率");
  if (!baud) return std::nullopt;
  const std::string dataBits = FirstCharacter(f.Cmb_DataBit->Text());
  if (dataBits.empty()) {
    Refuse(f, "请从列表中选择数据位！");
    return std::nullopt;
  }
  if (!Encodable(f, dataBits, "数据位")) return std::nullopt;
  auto stop = ChoiceDigit(f, f.Cmb_StopBit, "停止位");
  if (!stop) return std::nullopt;
  auto parity = ChoiceDigit(f, f.Cmb_Parity, "校验");
  if (!parity) return std::nullopt;
  return *baud + "," + dataBits + "," + *stop + "," + *parity;
}

}  // namespace

void TFrmMain::But_ModelClick() {
  RunChoiceSet(*this, kModel, Cmb_Model);
}
void TFrmMain::But_GATEWAYClick() {
  RunTextSet(*this, kGateway, Edt_GATEWAY);
}
void TFrmMain::But_MASKClick() {
  RunTextSet(*this, kMask, Edt_MASK);
}
void TFrmMain::But_IPClick() {
  RunTextSet(*this, kIP, Edt_IP);
}
void TFrmMain::But_DIPClick() {
  RunTextSet(*this, kDIP, Edt_DIP);
}
void TFrmMain::But_PortClick() {
  RunTextSet(*this, kPort, Edt_Port);
}
void TFrmMain::But_DPortClick() {
  RunTextSet(*this, kDPort, Edt_DPort);
}
void TFrmMain::But_SetMACClick() {
  RunTextSet(*this, kMAC, Edt_MAC);
}
void TFrmMain::But_SetDCHPClick() {
  RunChoiceSet(*this, kDCHP, DCHP_Model);
}

void TFrmMain::But_SetUARTClick() {
  if (!HasTarget(*this)) return;
  RunSet(*this, kUART, UartArgument(*this));
}

void TFrmMain::But_SetNameClick() {
  // The name is judged before the target: a module keeps at most 15 bytes of it.
  auto name = Utf8ToCp936(Edt_Name->Text());
  if (!name) {
    Refuse(*this, NotEncodableText(kName.field));
    return;
  }
  if (name->size() > kMaxNameBytes) {
    Refuse(*this, "设备名称不能超过15个字节");
    return;
  }
  RunTextSet(*this, kName, Edt_Name);
}

void TFrmMain::But_DefaultClick() {
  if (!HasTarget(*this)) return;
  // The factory default goes to the module last chosen, without reading the table afresh.
  auto frame = CheckedFrame(*this, kDefault, "", MyClass.SelectedMac);
  if (!frame) return;
  SendSet(*this, kDefault, *frame);
}

}  // namespace tovik
