#pragma once
// The module's parameters as the tests know them, one row each, in the order a read-all asks for
// them: the program's name for it, the module's keyword, where the in-process module keeps it and
// the value it holds from the start (bytes as the module keeps them: a name in CP936, a choice as
// its digit, the UART settings as "baud,data,stop,parity"). Written out here, not taken from the
// catalogue, so that the tests hold the catalogue to what a module speaks.
//
//   X(param, keyword, member, default value)
#define TOVIK_MODULE_PARAMS(X)                  \
  X(Model, "MODEL", model, "0")                 \
  X(Gateway, "GATEWAY", gateway, "192.168.1.1") \
  X(Mask, "MASK", mask, "255.255.255.0")        \
  X(IP, "IP", ip, "192.168.1.199")              \
  X(DIP, "DIP", dip, "192.168.1.190")           \
  X(Port, "PORT", port, "12345")                \
  X(DPort, "DPORT", dport, "6000")              \
  X(DHCP, "DCHP", dchp, "0")                    \
  X(Name, "NAME", name,                         \
    "\xB2\xE2\xCA\xD4"                          \
    "A1") /* "测试A1" in CP936 */             \
  X(UART, "UART", uart, "115200,8,1,0")         \
  X(MAC, "MAC", mac, "AC:12:34:56:78:9A")       \
  X(Version, "VER", version, "V2.07")

#include <string>
#include <vector>

#include "protocol/Catalogue.h"

namespace tovik {

struct ModuleParam {
  Param param;
  const char* keyword;
  const char* value;  // the in-process module's value from the start
};

inline constexpr ModuleParam kModuleParams[] = {
#define TOVIK_MODULE_PARAM_ROW(param, keyword, member, value) {Param::param, keyword, value},
    TOVIK_MODULE_PARAMS(TOVIK_MODULE_PARAM_ROW)
#undef TOVIK_MODULE_PARAM_ROW
};

// "AT+<keyword>=?"
inline std::string QueryOf(const ModuleParam& p) {
  return std::string("AT+") + p.keyword + "=?";
}

// The commands of a read-all chain: the link test, then one query per parameter.
inline std::vector<std::string> ReadAllCommands() {
  std::vector<std::string> commands = {"AT"};
  for (const auto& p : kModuleParams) commands.push_back(QueryOf(p));
  return commands;
}

}  // namespace tovik
