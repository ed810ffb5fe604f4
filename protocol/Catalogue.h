#pragma once
// The parameter catalogue: one row per module parameter with everything that differs between
// parameters: the AT keyword and codes, where the value stands in the reply, the message ids of
// the operator log's texts (the faces look them up in platform/Texts.h), the window's controls with
// their CFG.ini keys, the command line's option and field name, and the codec of its value (how it
// is typed, shown, sent and given in JSON), and whether the one-key write stores it. Every place
// that lists parameters reads this table; the order of the rows is the order of the read-all chain.
// Every count derived from it is checked at compile time.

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
  Digit,  // one digit: a list choice
  Text,   // the bytes to the line's end, at most 19
  Uart,   // baud text, data bits, stop bits and parity digits
  Line,   // the bytes to the line's end without limit (the version)
};

// Which part of a value a control shows: the whole value, or one of the UART settings.
enum class Part : std::uint8_t { Whole, Baud, DataBits, StopBits, Parity };

// One of the window's controls that shows a parameter (or one part of it). A combo box shows a
// list index (kept in CFG.ini as that index), an edit box a text (kept as it stands).
struct ControlRow {
  const char* control;  // the component's name, "Edt_GATEWAY"
  Part part;
  const char* configKey;  // the CFG.ini key; nullptr: not kept there
  const char* field;      // id of the part's name in the window's refusals; nullptr: the row's
};

struct ParamRow {
  Param id;
  const char* keyword;     // "MODEL": the query is "AT+MODEL=?", the set "AT+MODEL=<value>"
  std::uint16_t sendCode;  // PendingCommand of the query's send; +1 its wait, +3 the set's wait
  ReplyForm form;
  std::size_t valueAt;       // where the value stands in an answer that begins with it (the
                             // reader finds the answer by its keyword, wherever it stands)
  const char* queryLog;      // sent query
  const char* querySuccess;  // answer taken (a result line: the window sets it in by ten blanks)
  const char* queryFailure;  // the query given up
  const char* setLog;        // sent set command; nullptr: not settable
  const char* setSuccess;
  const char* setFailure;
  const char* field;                     // id of the field's name where the window refuses a value
  std::span<const ControlRow> controls;  // the window's controls, in CFG.ini's order
  const char* setButton;                 // the window's set button; nullptr: none
  const char* option;                    // command-line option without "--"; nullptr: read only
  const char* optionArg;                 // the option's value in the help ("ADDRESS")
  const char* optionHelp;                // id of the option's help (the command line wraps it)
  const char* jsonKey;                   // field name in text, JSON, CSV and field lists
  const char* what;                      // what it is, in the command line's help ("work mode")
  const ValueCodec* codec;
  bool oneKey;  // stored by the one-key write, in row order
};

// The lists values are chosen from, shared by the window's boxes and the command line.
inline constexpr std::array<const char*, 4> kWorkModes = {"TCP_Server", "TCP_Client", "UDP",
                                                          "UDP_Server"};
inline constexpr std::array<const char*, 2> kDhcpModes = {"choice.dhcp.off", "choice.dhcp.on"};
inline constexpr std::array<const char*, 16> kBaudRates = {
    "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",   "14400",
    "19200", "38400", "56000", "57600", "115200", "128000", "256000", "460800"};
inline constexpr std::array<const char*, 2> kDataBits = {"8", "9"};
inline constexpr std::array<const char*, 4> kStopBits = {"0.5", "1", "1.5", "2"};
inline constexpr std::array<const char*, 3> kParities = {"None", "Odd", "Even"};

namespace catalogue {

inline constexpr ChoiceCodec kWorkMode{kWorkModes, "cli.option.not_work_mode"};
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
    {"Cmb_Baud", Part::Baud, "BaudRate", "field.uart"},
    {"Cmb_DataBit", Part::DataBits, "DataBit", "field.data_bits"},
    {"Cmb_StopBit", Part::StopBits, "StopBit", "field.stop_bits"},
    {"Cmb_Parity", Part::Parity, "Parity", "field.parity"},
}};
inline constexpr std::array<ControlRow, 1> kMac{{{"Edt_MAC", Part::Whole, "MAC", nullptr}}};
inline constexpr std::array<ControlRow, 1> kVersion{{{"LaVersion", Part::Whole, nullptr, nullptr}}};

// clang-format off
inline constexpr ParamRow kRows[] = {
    {Param::Model, "MODEL", pcSendModel, ReplyForm::Digit, 7,
     "step.model.query", "step.model.query_ok", "step.model.query_failed",
     "step.model.set", "step.model.set_ok", "step.model.set_failed", "field.model",
     kModel, "But_Model", "model", "MODE", "help.option.model",
     "model", "work mode", &kWorkMode, true},
    {Param::Gateway, "GATEWAY", pcSendGateway, ReplyForm::Text, 9,
     "step.gateway.query", "step.gateway.query_ok", "step.gateway.query_failed",
     "step.gateway.set", "step.gateway.set_ok", "step.gateway.set_failed", "field.gateway",
     kGateway, "But_GATEWAY", "gateway", "ADDRESS", "help.option.gateway",
     "gateway", "gateway", &kAddress, true},
    {Param::Mask, "MASK", pcSendMask, ReplyForm::Text, 6,
     "step.mask.query", "step.mask.query_ok", "step.mask.query_failed",
     "step.mask.set", "step.mask.set_ok", "step.mask.set_failed", "field.mask",
     kMask, "But_MASK", "mask", "ADDRESS", "help.option.mask",
     "mask", "mask", &kAddress, true},
    {Param::IP, "IP", pcSendIP, ReplyForm::Text, 4,
     "step.ip.query", "step.ip.query_ok", "step.ip.query_failed",
     "step.ip.set", "step.ip.set_ok", "step.ip.set_failed", "field.ip",
     kIP, "But_IP", "module-ip", "ADDRESS", "help.option.module_ip",
     "module_ip", "module IP", &kAddress, true},
    {Param::DIP, "DIP", pcSendDIP, ReplyForm::Text, 5,
     "step.dip.query", "step.dip.query_ok", "step.dip.query_failed",
     "step.dip.set", "step.dip.set_ok", "step.dip.set_failed", "field.dip",
     kDIP, "But_DIP", "dip", "ADDRESS", "help.option.dip",
     "dip", "destination IP", &kAddress, true},
    {Param::Port, "PORT", pcSendPort, ReplyForm::Text, 6,
     "step.port.query", "step.port.query_ok", "step.port.query_failed",
     "step.port.set", "step.port.set_ok", "step.port.set_failed", "field.port",
     kPortBox, "But_Port", "port", "N", "help.option.port",
     "port", "module port", &kPort, true},
    {Param::DPort, "DPORT", pcSendDPort, ReplyForm::Text, 7,
     "step.dport.query", "step.dport.query_ok", "step.dport.query_failed",
     "step.dport.set", "step.dport.set_ok", "step.dport.set_failed", "field.dport",
     kDPort, "But_DPort", "dport", "N", "help.option.dport",
     "dport", "destination port", &kPort, true},
    {Param::DHCP, "DCHP", pcSendDCHP, ReplyForm::Digit, 6,
     "step.dhcp.query", "step.dhcp.query_ok", "step.dhcp.query_failed",
     "step.dhcp.set", "step.dhcp.set_ok", "step.dhcp.set_failed", "field.dhcp",
     kDhcp, "But_SetDCHP", "dhcp", "on|off", "help.option.dhcp",
     "dhcp", "DHCP mode", &kSwitch, true},
    {Param::Name, "NAME", pcSendName, ReplyForm::Text, 6,
     "step.name.query", "step.name.query_ok", "step.name.query_failed",
     "step.name.set", "step.name.set_ok", "step.name.set_failed", "field.name",
     kNameBox, "But_SetName", "name", "TEXT",
     "help.option.name",
     "name", "device name", &kName, true},
    {Param::UART, "UART", pcSendUART, ReplyForm::Uart, 6,
     "step.uart.query", "step.uart.query_ok", "step.uart.query_failed",
     "step.uart.set", "step.uart.set_ok", "step.uart.set_failed", "field.uart",
     kUartBoxes, "But_SetUART", "uart", "B,D,S,P",
     "help.option.uart",
     "uart", "UART settings", &kUart, true},
    {Param::MAC, "MAC", pcSendMAC, ReplyForm::Text, 5,
     "step.mac.query", "step.mac.query_ok", "step.mac.query_failed",
     "step.mac.set", "step.mac.set_ok", "step.mac.set_failed", "field.mac",
     kMac, "But_SetMAC", nullptr, nullptr, nullptr,
     "mac", "MAC address", &kText, false},
    {Param::Version, "VER", pcSendVer, ReplyForm::Line, 5,
     "step.version.query", "step.version.query_ok", "step.version.query_failed",
     nullptr, nullptr, nullptr, "field.version",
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
