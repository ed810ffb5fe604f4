#include "app/Mylib.h"

#include "protocol/Catalogue.h"

namespace tovik {

namespace {

// The command texts and the CFG.ini keys come from the parameter catalogue, which also sizes both
// tables (kCommandTableSize, kConfigKeyCount).
std::array<const char*, kCommandTableSize> MakeCommandTable() {
  static std::array<std::string, kCommandTableSize> texts;
  std::array<const char*, kCommandTableSize> table{};
  std::size_t n = 0;
  auto add = [&](std::string text) {
    texts.at(n) = std::move(text);
    table[n] = texts[n].c_str();
    ++n;
  };
  add(std::string(LinkTest().command) + "\r\n");
  add("AT+SAVE\r\n");
  add(std::string(FactoryDefault().command) + "\r\n");
  for (const auto& row : Catalogue()) {
    if (ConfigKeysOf(row) == 0) continue;
    add(QueryCommand(row) + "\r\n");
    add(SetPrefix(row));
  }
  return table;
}

constexpr std::array<const char*, kConfigKeyCount> MakeConfigKeys() {
  std::array<const char*, kConfigKeyCount> keys{};
  std::size_t n = 0;
  for (const auto& row : Catalogue()) {
    for (const auto& control : row.controls) {
      if (control.configKey) keys[n++] = control.configKey;
    }
  }
  return keys;
}

}  // namespace

const std::array<const char*, kCommandTableSize> TMYCLASS::CommandTable = MakeCommandTable();
// Built while compiling: a key past the table's end would not compile.
constinit const std::array<const char*, kConfigKeyCount> TMYCLASS::ConfigKeys = MakeConfigKeys();

std::string TMYCLASS::GetSelectedMac() const {
  if (SelectedModule < 0 || SelectedModule >= kMaxModules) return {};
  return ModuleMacs[static_cast<std::size_t>(SelectedModule)];
}

}  // namespace tovik
