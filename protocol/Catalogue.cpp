#include "protocol/Catalogue.h"

#include <array>

#include "protocol/Codes.h"

namespace tovik {

namespace {

constexpr std::array<const char*, 4> kWorkModes = {"TCP_Server", "TCP_Client", "UDP", "UDP_Server"};
constexpr std::array<const char*, 2> kDhcpModes = {"关闭", "打开"};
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
     "查询工作模式", "          查询工作模式成功", "          查询工作模式失败",
     "设置模块工作模式", "          设置工作模式成功", "          设置工作模式失败", "工作模式",
     kModelKeys, "model", "model", ValueKind::Choice, kWorkModes, true},
    {Param::Gateway, "GATEWAY", pcSendGateway, ReplyForm::Text, 9,
     "查询网关IP地址", "          查询网关IP地址成功", "          查询网关IP地址失败",
     "设置网关IP地址", "          设置网关IP成功", "          设置网关IP失败", "网关IP",
     kGatewayKeys, "gateway", "gateway", ValueKind::Address, {}, true},
    {Param::Mask, "MASK", pcSendMask, ReplyForm::Text, 6,
     "查询子网掩码", "          查询子网掩码成功", "          查询子网掩码失败",
     "设置子网掩码", "          设置子网掩码成功", "          设置子网掩码失败", "子网掩码",
     kMaskKeys, "mask", "mask", ValueKind::Address, {}, true},
    {Param::IP, "IP", pcSendIP, ReplyForm::Text, 4,
     "查询模块IP地址", "          查询模块IP地址成功", "          查询模块IP地址失败",
     "设置模块IP地址", "          设置模块IP成功", "          设置模块IP失败", "模块IP",
     kIPKeys, "module-ip", "module_ip", ValueKind::Address, {}, true},
    {Param::DIP, "DIP", pcSendDIP, ReplyForm::Text, 5,
     "查询模块目的IP地址", "          查询模块目的IP地址成功", "          查询模块目的IP地址失败",
     "设置目的IP", "          设置模块目的IP成功", "          设置模块目的IP失败", "目的IP",
     kDIPKeys, "dip", "dip", ValueKind::Address, {}, true},
    {Param::Port, "PORT", pcSendPort, ReplyForm::Text, 6,
     "查询模块端口", "          查询模块端口成功", "          查询模块端口失败",
     "设置模块端口号", "          设置模块端口成功", "          设置模块端口失败", "端口号",
     kPortKeys, "port", "port", ValueKind::Number, {}, true},
    {Param::DPort, "DPORT", pcSendDPort, ReplyForm::Text, 7,
     "查询模块目的端口", "          查询模块目的端口成功", "          查询模块目的端口失败",
     "设置目的端口号", "          设置模块目的端口成功", "          设置模块目的端口失败", "目的端口",
     kDPortKeys, "dport", "dport", ValueKind::Number, {}, true},
    {Param::DHCP, "DCHP", pcSendDCHP, ReplyForm::Digit, 6,
     "查询DCHP模式", "          查询模块DCHP模式成功", "          查询模块DCHP模式失败",
     "设置DCHP模式", "          设置DCHP模式成功", "          设置DCHP模式失败", "DHCP模式",
     {}, "dhcp", "dhcp", ValueKind::Choice, kDhcpModes, true},
    {Param::Name, "NAME", pcSendName, ReplyForm::Text, 6,
     "查询设备名称", "          查询模块设备名称成功", "          查询模块设备名称失败",
     "设置模块设备名称", "          设置模块设备名称成功", "          设置模块设备名称失败", "设备名称",
     {}, "name", "name", ValueKind::Text, {}, true},
    {Param::UART, "UART", pcSendUART, ReplyForm::Uart, 6,
     "查询串口参数", "          查询模块串口参数成功", "          查询模块串口参数失败",
     "设置模块串口参数", "          设置模块串口参数成功", "          设置模块串口参数失败", "波特率",
     kUartKeys, "uart", "uart", ValueKind::Uart, {}, true},
    {Param::MAC, "MAC", pcSendMAC, ReplyForm::Text, 5,
     "查询MAC地址", "          查询模块MAC地址成功", "          查询模块MAC地址失败",
     "设置模块MAC地址", "          设置模块MAC地址成功", "          设置模块MAC地址失败", "MAC地址",
     kMacKeys, nullptr, "mac", ValueKind::Mac, {}, false},
    {Param::Version, "VER", pcSendVer, ReplyForm::Line, 5,
     "读取版本号", "          读取版本号成功", "          读取版本号失败",
     nullptr, nullptr, nullptr, "版本号",
     {}, nullptr, "version", ValueKind::Version, {}, false},
}};
// clang-format on

constexpr CommandRow kLinkTest{"AT",
                               pcSendAT,
                               pcWaitAT,
                               "发送AT命令",
                               nullptr,
                               "          AT命令响应成功",
                               "          AT命令响应失败"};
constexpr CommandRow kFactoryDefault{"AT+DEFAULT",
                                     pcSendDefault,
                                     pcWaitDefault,
                                     "发送恢复出厂设置命令",
                                     "设置模块出厂默认参数",
                                     "          恢复出厂设置命令响应成功",
                                     "          恢复出厂设置命令响应失败"};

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
