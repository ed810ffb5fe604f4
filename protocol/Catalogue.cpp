#include "protocol/Catalogue.h"

#include <array>

#include "protocol/Codes.h"

namespace tovik {

namespace {

constexpr std::array<const char*, 4> kWorkModes = {"TCP_Server", "TCP_Client", "UDP", "UDP_Server"};
constexpr std::array<const char*, 2> kDhcpModes = {"choice.dhcp.off", "choice.dhcp.on"};
constexpr std::array<const char*, 16> kBaudRates = {
    "110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",   "14400",
    "19200", "38400", "56000", "57600", "115200", "128000", "256000", "460800"};
constexpr std::array<const char*, 2> kDataBits = {"8", "9"};
constexpr std::array<const char*, 4> kStopBits = {"0.5", "1", "1.5", "2"};
constexpr std::array<const char*, 3> kParities = {"None", "Odd", "Even"};

constexpr std::array<const char*, 1> kModelKeys = {"Model"};
constexpr std::array<const char*, 1> kGatewayKeys = {"GateWay"};
constexpr std::array<const char*, 1> kMaskKeys = {"Mask"};
constexpr std::array<const char*, 1> kIPKeys = {"IP"};
constexpr std::array<const char*, 1> kDIPKeys = {"DIP"};
constexpr std::array<const char*, 1> kPortKeys = {"Port"};
constexpr std::array<const char*, 1> kDPortKeys = {"DPort"};
constexpr std::array<const char*, 4> kUartKeys = {"BaudRate", "DataBit", "StopBit", "Parity"};
constexpr std::array<const char*, 1> kMacKeys = {"MAC"};

// clang-format off
constexpr std::array<ParamRow, kParamCount> kRows = {{
    {Param::Model, "MODEL", pcSendModel, ReplyForm::Digit, 7,
     "step.model.query", "step.model.query_ok", "step.model.query_failed",
     "step.model.set", "step.model.set_ok", "step.model.set_failed", "field.model",
     kModelKeys, "model", "model", ValueKind::Choice, kWorkModes, true},
    {Param::Gateway, "GATEWAY", pcSendGateway, ReplyForm::Text, 9,
     "step.gateway.query", "step.gateway.query_ok", "step.gateway.query_failed",
     "step.gateway.set", "step.gateway.set_ok", "step.gateway.set_failed", "field.gateway",
     kGatewayKeys, "gateway", "gateway", ValueKind::Address, {}, true},
    {Param::Mask, "MASK", pcSendMask, ReplyForm::Text, 6,
     "step.mask.query", "step.mask.query_ok", "step.mask.query_failed",
     "step.mask.set", "step.mask.set_ok", "step.mask.set_failed", "field.mask",
     kMaskKeys, "mask", "mask", ValueKind::Address, {}, true},
    {Param::IP, "IP", pcSendIP, ReplyForm::Text, 4,
     "step.ip.query", "step.ip.query_ok", "step.ip.query_failed",
     "step.ip.set", "step.ip.set_ok", "step.ip.set_failed", "field.ip",
     kIPKeys, "module-ip", "module_ip", ValueKind::Address, {}, true},
    {Param::DIP, "DIP", pcSendDIP, ReplyForm::Text, 5,
     "step.dip.query", "step.dip.query_ok", "step.dip.query_failed",
     "step.dip.set", "step.dip.set_ok", "step.dip.set_failed", "field.dip",
     kDIPKeys, "dip", "dip", ValueKind::Address, {}, true},
    {Param::Port, "PORT", pcSendPort, ReplyForm::Text, 6,
     "step.port.query", "step.port.query_ok", "step.port.query_failed",
     "step.port.set", "step.port.set_ok", "step.port.set_failed", "field.port",
     kPortKeys, "port", "port", ValueKind::Number, {}, true},
    {Param::DPort, "DPORT", pcSendDPort, ReplyForm::Text, 7,
     "step.dport.query", "step.dport.query_ok", "step.dport.query_failed",
     "step.dport.set", "step.dport.set_ok", "step.dport.set_failed", "field.dport",
     kDPortKeys, "dport", "dport", ValueKind::Number, {}, true},
    {Param::DHCP, "DCHP", pcSendDCHP, ReplyForm::Digit, 6,
     "step.dhcp.query", "step.dhcp.query_ok", "step.dhcp.query_failed",
     "step.dhcp.set", "step.dhcp.set_ok", "step.dhcp.set_failed", "field.dhcp",
     {}, "dhcp", "dhcp", ValueKind::Choice, kDhcpModes, true},
    {Param::Name, "NAME", pcSendName, ReplyForm::Text, 6,
     "step.name.query", "step.name.query_ok", "step.name.query_failed",
     "step.name.set", "step.name.set_ok", "step.name.set_failed", "field.name",
     {}, "name", "name", ValueKind::Text, {}, true},
    {Param::UART, "UART", pcSendUART, ReplyForm::Uart, 6,
     "step.uart.query", "step.uart.query_ok", "step.uart.query_failed",
     "step.uart.set", "step.uart.set_ok", "step.uart.set_failed", "field.uart",
     kUartKeys, "uart", "uart", ValueKind::Uart, {}, true},
    {Param::MAC, "MAC", pcSendMAC, ReplyForm::Text, 5,
     "step.mac.query", "step.mac.query_ok", "step.mac.query_failed",
     "step.mac.set", "step.mac.set_ok", "step.mac.set_failed", "field.mac",
     kMacKeys, nullptr, "mac", ValueKind::Mac, {}, false},
    {Param::Version, "VER", pcSendVer, ReplyForm::Line, 5,
     "step.version.query", "step.version.query_ok", "step.version.query_failed",
     nullptr, nullptr, nullptr, "field.version",
     {}, nullptr, "version", ValueKind::Version, {}, false},
}};
// clang-format on

constexpr CommandRow kLinkTest{"AT",    pcSendAT,       pcWaitAT,          "step.link.sent",
                               nullptr, "step.link.ok", "step.link.failed"};
constexpr CommandRow kFactoryDefault{"AT+DEFAULT",         pcSendDefault,         pcWaitDefault,
                                     "step.default.sent",  "step.default.button", "step.default.ok",
                                     "step.default.failed"};

}  // namespace

const std::span<const ParamRow> Catalogue() {
  return kRows;
}

const ParamRow& RowOf(Param param) {
  return kRows[static_cast<std::size_t>(param)];
}

const ParamRow* RowOfCode(std::uint16_t code) {
  for (const auto& row : kRows) {
    if (code == row.sendCode || code == QueryWaitCode(row)) return &row;
    if (row.setLog && code == SetWaitCode(row)) return &row;
  }
  return nullptr;
}

const ParamRow* RowOfJsonKey(std::string_view key) {
  for (const auto& row : kRows) {
    if (key == row.jsonKey) return &row;
  }
  return nullptr;
}

std::optional<Param> NextOneKey(Param param) {
  for (auto i = static_cast<std::size_t>(param) + 1; i < kRows.size(); ++i) {
    if (kRows[i].oneKey) return kRows[i].id;
  }
  return std::nullopt;
}

std::string QueryCommand(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=?";
}

std::string SetPrefix(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=";
}

std::span<const char* const> WorkModeList() {
  return kWorkModes;
}
std::span<const char* const> DhcpList() {
  return kDhcpModes;
}
std::span<const char* const> BaudRateList() {
  return kBaudRates;
}
std::span<const char* const> DataBitList() {
  return kDataBits;
}
std::span<const char* const> StopBitList() {
  return kStopBits;
}
std::span<const char* const> ParityList() {
  return kParities;
}

const CommandRow& LinkTest() {
  return kLinkTest;
}
const CommandRow& FactoryDefault() {
  return kFactoryDefault;
}

}  // namespace tovik
