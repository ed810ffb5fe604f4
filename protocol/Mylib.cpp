#include "protocol/Mylib.h"

#include <cstdio>

#include "platform/HostFacts.h"
#include "protocol/Catalogue.h"

namespace tovik {

TMYCLASS MyClass;

namespace {

// The command texts and the CFG.ini keys come from the parameter catalogue. The command table
// holds the link test, the save and the factory default, then the query and the set of every
// parameter the configuration file keeps, in the catalogue's order.
std::array<const char*, 21> MakeCommandTable() {
  static std::array<std::string, 21> texts;
  std::array<const char*, 21> table{};
  std::size_t n = 0;
  auto add = [&](std::string text) {
    texts[n] = std::move(text);
    table[n] = texts[n].c_str();
    ++n;
  };
  add(std::string(LinkTest().command) + "\r\n");
  add("AT+SAVE\r\n");
  add(std::string(FactoryDefault().command) + "\r\n");
  for (const auto& row : Catalogue()) {
    if (row.configKeys.empty()) continue;
    add(QueryCommand(row) + "\r\n");
    add(SetPrefix(row));
  }
  return table;
}

std::array<const char*, 12> MakeConfigKeys() {
  std::array<const char*, 12> keys{};
  std::size_t n = 0;
  for (const auto& row : Catalogue()) {
    for (const char* key : row.configKeys) keys[n++] = key;
  }
  return keys;
}

}  // namespace

const std::array<const char*, 21> TMYCLASS::CommandTable = MakeCommandTable();
const std::array<const char*, 12> TMYCLASS::ConfigKeys = MakeConfigKeys();

std::string TMYCLASS::GetSelectedMac() const {
  if (SelectedModule < 0 || SelectedModule >= kMaxModules) return {};
  return ModuleMacs[static_cast<std::size_t>(SelectedModule)];
}

std::uint32_t TMYCLASS::TextToIP(const std::string& text) {
  // Group i of the dotted text becomes byte i; each group is read as a decimal number and cut to
  // eight bits, so the broadcast text gives all ones.
  std::uint32_t result = 0;
  int group = 0;
  unsigned value = 0;
  for (char c : text) {
    if (c == '.') {
      if (group < 4) result |= (value & 0xFFu) << (8 * group);
      ++group;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 0xFFFF) value = 0xFFFF;
    }
  }
  if (group < 4) result |= (value & 0xFFu) << (8 * group);
  return result;
}

std::string TMYCLASS::ResolveMac(const std::string& addressText) {
  auto mac = Host().MacOfAddress(TextToIP(addressText));
  if (!mac) return {};
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", (*mac)[0], (*mac)[1], (*mac)[2],
                (*mac)[3], (*mac)[4], (*mac)[5]);
  return text;
}

}  // namespace tovik
