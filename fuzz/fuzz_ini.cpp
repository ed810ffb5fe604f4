// CFG.ini as any file may hold it: read every key, write one, read back. The written key reads back
// as written (blanks around it aside), and every other key reads exactly as before: a write never
// changes a line it does not own.
//
// Input: one byte choosing the key, the value up to the first line feed, then the file's bytes.

#include <array>
#include <fstream>
#include <optional>

#include "platform/IniFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

using tovik::IniFile;
using tovik::fuzz::Input;
using tovik::fuzz::Require;

constexpr std::array<const char*, 14> kKeys = {
    "Model",    "GateWay", "Mask",    "IP",     "DIP", "Port",     "DPort",
    "BaudRate", "DataBit", "StopBit", "Parity", "MAC", "\xD6\xD0", "K"};
constexpr std::array<const char*, 3> kSections = {"CFG", "B", "\xD6\xD0"};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

using Snapshot = std::array<std::array<std::optional<std::string>, kKeys.size()>, kSections.size()>;

Snapshot ReadAll(const IniFile& file) {
  Snapshot all;
  for (std::size_t s = 0; s < kSections.size(); ++s) {
    for (std::size_t k = 0; k < kKeys.size(); ++k)
      all[s][k] = file.ReadString(kSections[s], kKeys[k]);
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  Input input(data, size);
  const std::size_t key = input.Byte() % kKeys.size();
  std::string value(input.Until('\n'));
  if (value.find('\r') != std::string::npos) value.clear();  // refused by design; tested elsewhere
  const std::string path = tovik::fuzz::ScratchFolder() + "CFG.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input.Rest();

  const IniFile file(path);
  const Snapshot before = ReadAll(file);
  file.WriteString("CFG", kKeys[key], value);
  const Snapshot after = ReadAll(file);

  Require(after[0][key] == std::string(TrimBlanks(value)), "the written key reads back as written",
          value);
  for (std::size_t s = 0; s < kSections.size(); ++s) {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (s == 0 && k == key) continue;
      Require(after[s][k] == before[s][k], "a key nobody wrote reads as before", kKeys[k]);
    }
  }
  return 0;
}
