// tovik-cli's command line and --config file, as anyone may type or hand them over. Whatever comes,
// the only failure is a UsageError (any other exception, such as std::out_of_range from a number
// too long, would end the program), and its message holds no control character: it is printed as
// is, and a NUL would cut it short.
//
// Input: the first byte chooses the form. Even: NUL-separated arguments of `write` (every option
// the program has). Odd: the bytes of a --config file.

#include <fstream>
#include <vector>

#include "batch/Params.h"
#include "cli/Options.h"
#include "cli/ParamOptions.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Escape.h"

namespace {

using namespace tovik;
using namespace tovik::cli;
using tovik::fuzz::Input;
using tovik::fuzz::Require;

// Every option of every command (the union of their specs).
const std::vector<OptionSpec>& AllSpecs() {
  static const std::vector<OptionSpec> specs = [] {
    std::vector<OptionSpec> all = {
        {"--help", false, false},   {"--adapter", true, false}, {"--wait", true, false},
        {"--timeout", true, false}, {"--json", false, false},   {"--verbose", false, false},
        {"--serial", true, false},  {"--baud", true, false},    {"--mac", true, true},
        {"--ip", true, true},       {"--all", false, false},    {"--config", true, false}};
    for (auto& spec : ParamOptionSpecs()) all.push_back(std::move(spec));
    return all;
  }();
  return specs;
}

bool Printable(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Runs every check the commands run on the values given.
void CheckValues(const ParsedOptions& options) {
  for (const auto& v : options.All("--ip")) CheckIPv4("--ip", v);
  if (auto v = options.Get("--wait")) CheckNumber("--wait", *v, 0, 600000);
  if (auto v = options.Get("--timeout")) CheckNumber("--timeout", *v, 1000, 3600000);
  if (auto v = options.Get("--baud")) CheckBaud("--baud", *v);
  SettingsFromOptions(options);
}

void ParseArguments(Input& input) {
  std::vector<std::string> args;
  while (!input.Empty()) args.emplace_back(input.Until('\0'));
  CheckValues(ParseOptions(args, AllSpecs()));
}

void ReadConfig(Input& input) {
  const std::string path = tovik::fuzz::ScratchFolder() + "config.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input.Rest();
  ReadConfigFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  Input input(data, size);
  const bool config = input.Byte() % 2 == 1;
  try {
    if (config) {
      ReadConfig(input);
    } else {
      ParseArguments(input);
    }
  } catch (const UsageError& e) {
    Require(Printable(e.what()), "a refusal's message holds no control character", e.what());
  }
  // The escaping itself: nothing it returns is a control character.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  Require(Printable(EscapeControls(all)), "escaped text holds no control character");
  return 0;
}
