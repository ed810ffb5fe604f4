#pragma once
// The parameter catalogue: one row per module parameter with everything that differs between
// parameters: the AT keyword and codes, where the value stands in the reply, the message ids of
// the operator log's texts (the faces look them up in platform/Texts.h), the CFG.ini keys, the
// command line's option and JSON key, the kind of value with its list, and whether the one-key
// write stores it. Every place that lists parameters reads this table; the order of the rows is the
// order of the read-all chain.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
inline constexpr std::size_t kParamCount = 12;

// How a query's answer carries the value.
enum class ReplyForm : std::uint8_t {
  Digit,  // one digit at `valueAt`: a list choice
  Text,   // bytes from `valueAt` to CR, at most 19
  Uart,   // baud text, data bits, stop bits and parity digits
  Line,   // bytes from `valueAt` to CR without limit (the version)
};

// What a value is, for whoever checks or shows it.
enum class ValueKind : std::uint8_t { Choice, Address, Number, Text, Uart, Mac, Version };

struct ParamRow {
  Param id;
  const char* keyword;     // "MODEL": the query is "AT+MODEL=?", the set "AT+MODEL=<value>"
  std::uint16_t sendCode;  // PendingCommand of the query's send; +1 its wait, +3 the set's wait
  ReplyForm form;
  std::size_t valueAt;       // byte position of the value in the answer
  const char* queryLog;      // message ids: sent query
  const char* querySuccess;  // answer taken
  const char* queryFailure;  // the query given up
  const char* setLog;        // sent set command; nullptr: not settable
  const char* setSuccess;
  const char* setFailure;
  const char* field;  // id of the field's name where the window refuses a value
  std::span<const char* const> configKeys;  // CFG.ini keys, in the file's order
  const char* option;                       // command-line option without "--"; nullptr: read only
  const char* jsonKey;                      // field name in text, JSON, CSV and field lists
  ValueKind kind;
  std::span<const char* const> choices;  // the list a Choice value indexes
  bool oneKey;                           // stored by the one-key write, in row order
};

const std::span<const ParamRow> Catalogue();
const ParamRow& RowOf(Param param);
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

// The lists values are chosen from, shared by the window's boxes and the command line.
std::span<const char* const> WorkModeList();  // TCP_Server, TCP_Client, UDP, UDP_Server
std::span<const char* const> DhcpList();      // message ids of the window's texts: off, on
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
  const char* tickLog;  // message ids: sent by the transmit tick (the chain's step, or a resend)
  const char* log;      // sent at once by the operator's button (nullptr: never)
  const char* success;
  const char* failure;
};
const CommandRow& LinkTest();
const CommandRow& FactoryDefault();

}  // namespace tovik
