#pragma once
// The parameter catalogue: one row per module parameter with everything that differs between
// parameters: the AT keyword, where the value stands in the reply, the message ids of
// the operator log's texts (the faces look them up in platform/Texts.h), the window's controls with
// their CFG.ini keys, the command line's option and field name, and the codec of its value (how it
// is typed, shown, sent and given in JSON), and whether the one-key write stores it. Every place
// that lists parameters reads this table; the order of the rows is the order of the read-all chain
// and of the one-key write. Every count derived from it is checked at compile time.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
  // Names the row's texts: "step.<key>.query" and the rest of the log's lines, "field.<key>" where
  // the window refuses a value, "window.label.<key>" over its control (TextIdOf).
  const char* key;
  const char* keyword;  // "MODEL": the query is "AT+MODEL=?", the set "AT+MODEL=<value>"
  ReplyForm form;
  std::size_t valueAt;  // where the value stands in an answer that begins with it (the
                        // reader finds the answer by its keyword, wherever it stands)
  bool settable;        // a set command exists (and its log texts)
  std::span<const ControlRow> controls;  // the window's controls, in CFG.ini's order
  const char* setButton;                 // the window's set button; nullptr: none
  const char* option;     // command-line option without "--"; nullptr: read only. Its help is
                          // "help.option.<option>", with '_' for '-'
  const char* optionArg;  // the option's value in the help ("ADDRESS")
  const char* jsonKey;    // field name in text, JSON, CSV and field lists
  const char* what;       // what it is, in the command line's help ("work mode")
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
    // id, key, keyword, reply form, value at, settable,
    // controls, set button, option, option's value, JSON key, what, codec, one-key
    {Param::Model, "model", "MODEL", ReplyForm::Digit, 7, true,
     kModel, "But_Model", "model", "MODE", "model", "work mode", &kWorkMode, true},
    {Param::Gateway, "gateway", "GATEWAY", ReplyForm::Text, 9, true,
     kGateway, "But_GATEWAY", "gateway", "ADDRESS", "gateway", "gateway", &kAddress, true},
    {Param::Mask, "mask", "MASK", ReplyForm::Text, 6, true,
     kMask, "But_MASK", "mask", "ADDRESS", "mask", "mask", &kAddress, true},
    {Param::IP, "ip", "IP", ReplyForm::Text, 4, true,
     kIP, "But_IP", "module-ip", "ADDRESS", "module_ip", "module IP", &kAddress, true},
    {Param::DIP, "dip", "DIP", ReplyForm::Text, 5, true,
     kDIP, "But_DIP", "dip", "ADDRESS", "dip", "destination IP", &kAddress, true},
    {Param::Port, "port", "PORT", ReplyForm::Text, 6, true,
     kPortBox, "But_Port", "port", "N", "port", "module port", &kPort, true},
    {Param::DPort, "dport", "DPORT", ReplyForm::Text, 7, true,
     kDPort, "But_DPort", "dport", "N", "dport", "destination port", &kPort, true},
    {Param::DHCP, "dhcp", "DCHP", ReplyForm::Digit, 6, true,
     kDhcp, "But_SetDCHP", "dhcp", "on|off", "dhcp", "DHCP mode", &kSwitch, true},
    {Param::Name, "name", "NAME", ReplyForm::Text, 6, true,
     kNameBox, "But_SetName", "name", "TEXT", "name", "device name", &kName, true},
    {Param::UART, "uart", "UART", ReplyForm::Uart, 6, true,
     kUartBoxes, "But_SetUART", "uart", "B,D,S,P", "uart", "UART settings", &kUart, true},
    {Param::MAC, "mac", "MAC", ReplyForm::Text, 5, true,
     kMac, "But_SetMAC", nullptr, nullptr, "mac", "MAC address", &kText, false},
    {Param::Version, "version", "VER", ReplyForm::Line, 5, false,
     kVersion, nullptr, nullptr, nullptr, "version", "firmware version", &kText, false},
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

// The read-all chain moves from a row to the next one and ends with the version, whose answer
// ends it: no row may follow the version's.
static_assert(std::end(kRows)[-1].id == Param::Version, "the version row is the catalogue's last");

// The one-key write sets the marked rows in row order, from the first to the last.
constexpr std::optional<Param> NextOneKey(Param param) {
  for (auto i = static_cast<std::size_t>(param) + 1; i < std::size(kRows); ++i) {
    if (kRows[i].oneKey) return kRows[i].id;
  }
  return std::nullopt;
}
constexpr Param FirstOneKey() {
  for (const auto& row : kRows) {
    if (row.oneKey) return row.id;
  }
  return kRows[0].id;
}
constexpr Param LastOneKey() {
  Param last = FirstOneKey();
  for (const auto& row : kRows) {
    if (row.oneKey) last = row.id;
  }
  return last;
}
// A marked row the module cannot take would end the chain with a refusal; and the chain ends at
// the last marked row, so every marked row is reached from the first.
constexpr bool OneKeyRowsSettable() {
  for (const auto& row : kRows) {
    if (row.oneKey && !row.settable) return false;
  }
  return true;
}
static_assert(OneKeyRowsSettable(), "every row the one-key write stores can be set");
static_assert(!NextOneKey(LastOneKey()), "the one-key write ends at the last marked row");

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
  return row.settable;
}
const ParamRow* RowOfJsonKey(std::string_view key);
// The next row the one-key write stores after `param`, if any; the first and the last it stores.
using catalogue::NextOneKey;
inline constexpr Param kFirstOneKey = catalogue::FirstOneKey();
inline constexpr Param kLastOneKey = catalogue::LastOneKey();
std::string QueryCommand(const ParamRow& row);  // "AT+MODEL=?"

// The message ids of a row, named after its key (and the help's after its option); nullptr where
// the row has none (the set's lines of a row that cannot be set, the help of one without option).
enum class RowText : std::uint8_t {
  Query,        // sent query
  QueryOk,      // answer taken (a result line: the window sets it in by ten blanks)
  QueryFailed,  // the query given up
  Set,          // sent set command
  SetOk,
  SetFailed,
  Field,       // the field's name where the window refuses a value
  Label,       // the caption over the window's control
  OptionHelp,  // the command-line option's help (the command line wraps it)
};
const char* TextIdOf(const ParamRow& row, RowText which);
std::string SetPrefix(const ParamRow& row);  // "AT+MODEL="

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
  const char* tickLog;  // sent by the transmit tick (the chain's step, or a resend)
  const char* log;      // sent at once by the operator's button (nullptr: never)
  const char* success;
  const char* failure;
};
const CommandRow& LinkTest();
const CommandRow& FactoryDefault();

}  // namespace tovik
