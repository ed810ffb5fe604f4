#pragma once
// The parameter catalogue: one row per module parameter with everything that differs between
// parameters: the AT keyword and codes, where the value stands in the reply, the operator log's
// texts, the window's controls with their CFG.ini keys, the command line's option and field name,
// and the codec of its value (how it is typed, shown, sent and given in JSON), and whether the
// one-key write stores it. Every place that lists parameters reads this table; the order of the
// rows is the order of the read-all chain. Every count derived from it is checked at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/Codes.h"
#include "protocol/ValueCodec.h"

namespace tovik {

enum class Param : std::uint8_t {
  Model,
  Gateway,
  Mask,
  IP,
  DIP,
  Port,
  DPort,
  DHCP,
  Name,
  UART,
  MAC,
  Version,
};

// How a query's answer carries the value.
enum class ReplyForm : std::uint8_t {
  Digit,  // one digit at `valueAt`: a list choice
  Text,   // bytes from `valueAt` to CR, at most 19
  Uart,   // baud text, data bits, stop bits and parity digits
  Line,   // bytes from `valueAt` to CR without limit (the version)
};

// Which part of a value a control shows: the whole value, or one of the UART settings.
enum class Part : std::uint8_t { Whole, Baud, DataBits, StopBits, Parity };

// One of the window's controls that shows a parameter (or one part of it). A combo box shows a
// list index (kept in CFG.ini as that index), an edit box a text (kept as it stands).
struct ControlRow {
  const char* control;  // the component's name, "Edt_GATEWAY"
  Part part;
  const char* configKey;  // the CFG.ini key; nullptr: not kept there
  const char* field;      // the part's name in the window's refusals; nullptr: the row's field
};

struct ParamRow {
  Param id;
  const char* keyword;     // "MODEL": the query is "AT+MODEL=?", the set "AT+MODEL=<value>"
  std::uint16_t sendCode;  // PendingCommand of the query's send; +1 its wait, +3 the set's wait
  ReplyForm form;
  std::size_t valueAt;       // byte position of the value in the answer
  const char* queryLog;      // sent query
  const char* querySuccess;  // answer taken (result lines begin with ten blanks)
  const char* queryFailure;  // the query given up
  const char* setLog;        // sent set command; nullptr: not settable
  const char* setSuccess;
  const char* setFailure;
  const char* field;                     // the field's name where the window refuses a value
  std::span<const ControlRow> controls;  // the window's controls, in CFG.ini's order
  const char* setButton;                 // the window's set button; nullptr: none
  const char* option;                    // command-line option without "--"; nullptr: read only
  const char* optionArg;                 // the option's value in the help ("ADDRESS")
  const char* optionHelp;                // the option's help (the command line wraps it)
  const char* jsonKey;                   // field name in text, JSON, CSV and field lists
  const char* what;                      // what it is, in the command line's help ("work mode")
  const ValueCodec* codec;
  bool oneKey;  // stored by the one-key write, in row order
};

// The lists values are chosen from, shared by the window's boxes and the command line.
inline constexpr std::array<const char*, 4> kWorkModes = {"TCP_Server", "TCP_Client", "UDP",
                                                          "UDP_Server"};
inline constexpr std::array<const char*, 2> kDhcpModes = {"关闭", "打开"};
inline constexpr std::array<const char*, 16> kBaudRates = {
    "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",   "14400",
    "19200", "38400", "56000", "57600", "115200", "128000", "256000", "460800"};
inline constexpr std::array<const char*, 2> kDataBits = {"8", "9"};
inline constexpr std::array<const char*, 4> kStopBits = {"0.5", "1", "1.5", "2"};
inline constexpr std::array<const char*, 3> kParities = {"None", "Odd", "Even"};

namespace catalogue {

inline constexpr ChoiceCodec kWorkMode{kWorkModes, "work mode"};
inline constexpr SwitchCodec kSwitch{kDhcpModes};
inline constexpr TextCodec kAddress{TextCodec::Check::Address};
inline constexpr TextCodec kPort{TextCodec::Check::Number, 0, 0, 65535};
inline constexpr TextCodec kName{TextCodec::Check::Name, 15};
inline constexpr TextCodec kText{TextCodec::Check::Name};
inline constexpr UartCodec kUart{};

inline constexpr std::array<ControlRow, 1> kModel{{{"Cmb_Model", Part::Whole, "Model", nullptr}}};
inline constexpr std::array<ControlRow, 1> kGateway{
    {{"Edt_GATEWAY", Part::Whole, "GateWay", nullptr}}};
inline constexpr std::array<ControlRow, 1> kMask{{{"Edt_MASK", Part::Whole, "Mask", nullptr}}};
inline constexpr std::array<ControlRow, 1> kIP{{{"Edt_IP", Part::Whole, "IP", nullptr}}};
inline constexpr std::array<ControlRow, 1> kDIP{{{"Edt_DIP", Part::Whole, "DIP", nullptr}}};
inline constexpr std::array<ControlRow, 1> kPortBox{{{"Edt_Port", Part::Whole, "Port", nullptr}}};
inline constexpr std::array<ControlRow, 1> kDPort{{{"Edt_DPort", Part::Whole, "DPort", nullptr}}};
inline constexpr std::array<ControlRow, 1> kDhcp{{{"DCHP_Model", Part::Whole, nullptr, nullptr}}};
inline constexpr std::array<ControlRow, 1> kNameBox{{{"Edt_Name", Part::Whole, nullptr, nullptr}}};
inline constexpr std::array<ControlRow, 4> kUartBoxes{{
    {"Cmb_Baud", Part::Baud, "BaudRate", "波特率"},
    {"Cmb_DataBit", Part::DataBits, "DataBit", "数据位"},
    {"Cmb_StopBit", Part::StopBits, "StopBit", "停止位"},
    {"Cmb_Parity", Part::Parity, "Parity", "校验"},
}};
inline constexpr std::array<ControlRow, 1> kMac{{{"Edt_MAC", Part::Whole, "MAC", nullptr}}};
inline constexpr std::array<ControlRow, 1> kVersion{{{"LaVersion", Part::Whole, nullptr, nullptr}}};

// clang-format off
inline constexpr ParamRow kRows[] = {
    {Param::Model, "MODEL", pcSendModel, ReplyForm::Digit, 7,
     "查询工作模式", "          查询工作模式成功", "          查询工作模式失败",
     "设置模块工作模式", "          设置工作模式成功", "          设置工作模式失败", "工作模式",
     kModel, "But_Model", "model", "MODE", "TCP_Server, TCP_Client, UDP or UDP_Server",
     "model", "work mode", &kWorkMode, true},
    {Param::Gateway, "GATEWAY", pcSendGateway, ReplyForm::Text, 9,
     "查询网关IP地址", "          查询网关IP地址成功", "          查询网关IP地址失败",
     "设置网关IP地址", "          设置网关IP成功", "          设置网关IP失败", "网关IP",
     kGateway, "But_GATEWAY", "gateway", "ADDRESS", "gateway IPv4 address",
     "gateway", "gateway", &kAddress, true},
    {Param::Mask, "MASK", pcSendMask, ReplyForm::Text, 6,
     "查询子网掩码", "          查询子网掩码成功", "          查询子网掩码失败",
     "设置子网掩码", "          设置子网掩码成功", "          设置子网掩码失败", "子网掩码",
     kMask, "But_MASK", "mask", "ADDRESS", "subnet mask",
     "mask", "mask", &kAddress, true},
    {Param::IP, "IP", pcSendIP, ReplyForm::Text, 4,
     "查询模块IP地址", "          查询模块IP地址成功", "          查询模块IP地址失败",
     "设置模块IP地址", "          设置模块IP成功", "          设置模块IP失败", "模块IP",
     kIP, "But_IP", "module-ip", "ADDRESS", "the module's own IPv4 address (one module only)",
     "module_ip", "module IP", &kAddress, true},
    {Param::DIP, "DIP", pcSendDIP, ReplyForm::Text, 5,
     "查询模块目的IP地址", "          查询模块目的IP地址成功", "          查询模块目的IP地址失败",
     "设置目的IP", "          设置模块目的IP成功", "          设置模块目的IP失败", "目的IP",
     kDIP, "But_DIP", "dip", "ADDRESS", "destination IPv4 address",
     "dip", "destination IP", &kAddress, true},
    {Param::Port, "PORT", pcSendPort, ReplyForm::Text, 6,
     "查询模块端口", "          查询模块端口成功", "          查询模块端口失败",
     "设置模块端口号", "          设置模块端口成功", "          设置模块端口失败", "端口号",
     kPortBox, "But_Port", "port", "N", "module port, 0-65535",
     "port", "module port", &kPort, true},
    {Param::DPort, "DPORT", pcSendDPort, ReplyForm::Text, 7,
     "查询模块目的端口", "          查询模块目的端口成功", "          查询模块目的端口失败",
     "设置目的端口号", "          设置模块目的端口成功", "          设置模块目的端口失败", "目的端口",
     kDPort, "But_DPort", "dport", "N", "destination port, 0-65535",
     "dport", "destination port", &kPort, true},
    {Param::DHCP, "DCHP", pcSendDCHP, ReplyForm::Digit, 6,
     "查询DCHP模式", "          查询模块DCHP模式成功", "          查询模块DCHP模式失败",
     "设置DCHP模式", "          设置DCHP模式成功", "          设置DCHP模式失败", "DHCP模式",
     kDhcp, "But_SetDCHP", "dhcp", "on|off", "DHCP mode",
     "dhcp", "DHCP mode", &kSwitch, true},
    {Param::Name, "NAME", pcSendName, ReplyForm::Text, 6,
     "查询设备名称", "          查询模块设备名称成功", "          查询模块设备名称失败",
     "设置模块设备名称", "          设置模块设备名称成功", "          设置模块设备名称失败", "设备名称",
     kNameBox, "But_SetName", "name", "TEXT",
     "device name, at most 15 bytes in CP936 (a Chinese character takes 2)",
     "name", "device name", &kName, true},
    {Param::UART, "UART", pcSendUART, ReplyForm::Uart, 6,
     "查询串口参数", "          查询模块串口参数成功", "          查询模块串口参数失败",
     "设置模块串口参数", "          设置模块串口参数成功", "          设置模块串口参数失败", "波特率",
     kUartBoxes, "But_SetUART", "uart", "B,D,S,P",
     "UART: baud (110 ... 460800), data bits (8 or 9), stop bits (0.5, 1, 1.5 or 2), "
     "parity (None, Odd or Even); e.g. 115200,8,1,None",
     "uart", "UART settings", &kUart, true},
    {Param::MAC, "MAC", pcSendMAC, ReplyForm::Text, 5,
     "查询MAC地址", "          查询模块MAC地址成功", "          查询模块MAC地址失败",
     "设置模块MAC地址", "          设置模块MAC地址成功", "          设置模块MAC地址失败", "MAC地址",
     kMac, "But_SetMAC", nullptr, nullptr, nullptr,
     "mac", "MAC address", &kText, false},
    {Param::Version, "VER", pcSendVer, ReplyForm::Line, 5,
     "读取版本号", "          读取版本号成功", "          读取版本号失败",
     nullptr, nullptr, nullptr, "版本号",
     kVersion, nullptr, nullptr, nullptr, nullptr,
     "version", "firmware version", &kText, false},
};
// clang-format on

// A row stands at the index of its parameter: RowOf reads it by that index.
constexpr bool RowsInParamOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  }
  return true;
}
static_assert(RowsInParamOrder(), "the catalogue's rows follow the order of Param");

// The CFG.ini keys of a row.
constexpr std::size_t ConfigKeysOf(const ParamRow& row) {
  std::size_t n = 0;
  for (const auto& control : row.controls) n += control.configKey ? 1 : 0;
  return n;
}

constexpr std::size_t CountConfigKeys() {
  std::size_t n = 0;
  for (const auto& row : kRows) n += ConfigKeysOf(row);
  return n;
}

constexpr std::size_t CountConfigRows() {
  std::size_t n = 0;
  for (const auto& row : kRows) n += ConfigKeysOf(row) > 0 ? 1 : 0;
  return n;
}

}  // namespace catalogue

using catalogue::ConfigKeysOf;

inline constexpr std::size_t kParamCount = std::size(catalogue::kRows);

// CFG.ini keeps one key per control that has one.
inline constexpr std::size_t kConfigKeyCount = catalogue::CountConfigKeys();
// The command table: the link test, the save, the factory default, then the query and the set
// prefix of every parameter CFG.ini keeps.
inline constexpr std::size_t kCommandTableSize = 3 + 2 * catalogue::CountConfigRows();

constexpr std::span<const ParamRow> Catalogue() {
  return catalogue::kRows;
}
constexpr const ParamRow& RowOf(Param param) {
  return catalogue::kRows[static_cast<std::size_t>(param)];
}
// Whether the row's value can be set by a command.
constexpr bool Settable(const ParamRow& row) {
  return row.setLog != nullptr;
}
// The row whose send, wait or set-wait code is `code`.
const ParamRow* RowOfCode(std::uint16_t code);
const ParamRow* RowOfJsonKey(std::string_view key);
// The next row the one-key write stores after `param`, if any.
std::optional<Param> NextOneKey(Param param);
inline constexpr Param kFirstOneKey = Param::Model;

inline std::uint16_t QueryWaitCode(const ParamRow& row) {
  return static_cast<std::uint16_t>(row.sendCode + 1);
}
inline std::uint16_t SetWaitCode(const ParamRow& row) {
  return static_cast<std::uint16_t>(row.sendCode + 3);
}
std::string QueryCommand(const ParamRow& row);  // "AT+MODEL=?"
std::string SetPrefix(const ParamRow& row);     // "AT+MODEL="

// The list a part's list index chooses from (the whole value's: its codec's choices); empty for a
// part kept as text.
std::span<const char* const> PartList(const ParamRow& row, Part part);
// Puts the list entry `index` (inside PartList) into the part of `value`.
void PutPartIndex(const ParamRow& row, Part part, int index, ParamValue& value);

std::span<const char* const> WorkModeList();  // TCP_Server, TCP_Client, UDP, UDP_Server
std::span<const char* const> DhcpList();      // the window's texts: off, on
std::span<const char* const> BaudRateList();  // 110 ... 460800
std::span<const char* const> DataBitList();   // 8, 9
std::span<const char* const> StopBitList();   // 0.5, 1, 1.5, 2
std::span<const char* const> ParityList();    // None, Odd, Even

// The two commands that are no parameter: the link test that opens the read-all chain, and the
// factory default.
struct CommandRow {
  const char* command;
  std::uint16_t sendCode;
  std::uint16_t waitCode;
  const char* tickLog;  // sent by the transmit tick (the chain's step, or a resend)
  const char* log;      // sent at once by the operator's button (nullptr: never)
  const char* success;
  const char* failure;
};
const CommandRow& LinkTest();
const CommandRow& FactoryDefault();

}  // namespace tovik
