#include "cli/Options.h"

#include "protocol/Catalogue.h"

#include <algorithm>
#include <cctype>

#include "platform/Encoding.h"
#include "platform/Texts.h"

namespace tovik::cli {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

int IndexIn(const std::vector<std::string>& list, const std::string& text, bool anyCase) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (anyCase ? Lower(list[i]) == Lower(text) : list[i] == text) return static_cast<int>(i);
  }
  return -1;
}

std::string Joined(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& item : list) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

const std::vector<std::string>& ParsedOptions::All(const std::string& name) const {
  static const std::vector<std::string> none;
  auto it = values_.find(name);
  return it == values_.end() ? none : it->second;
}

std::optional<std::string> ParsedOptions::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

ParsedOptions ParseOptions(const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& specs) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      if (auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    if (name == "-h") name = "--help";
    auto spec = std::find_if(specs.begin(), specs.end(),
                             [&](const OptionSpec& s) { return s.name == name; });
    if (spec == specs.end()) {
      throw UsageError(name.rfind("-", 0) == 0
                           ? Text("cli.option.unknown", {{"option", name}})
                           : Text("cli.option.unexpected", {{"argument", name}}));
    }
    if (!spec->repeatable && parsed.Has(name))
      throw UsageError(Text("cli.option.twice", {{"option", name}}));
    if (!spec->takesValue) {
      if (inlineValue) throw UsageError(Text("cli.option.no_value", {{"option", name}}));
      parsed.Add(name, {});
      continue;
    }
    if (inlineValue) {
      parsed.Add(name, *inlineValue);
    } else if (i + 1 < args.size()) {
      parsed.Add(name, args[++i]);
    } else {
      throw UsageError(Text("cli.option.needs_value", {{"option", name}}));
    }
  }
  return parsed;
}

std::string CheckIPv4(const std::string& option, const std::string& text) {
  auto parts = Split(text, '.');
  bool ok = parts.size() == 4;
  for (const auto& part : parts) {
    // A leading zero is refused: some stacks read "010" as octal, and the module would store
    // something else than the user meant.
    ok = ok && AllDigits(part) && part.size() <= 3 && (part.size() == 1 || part[0] != '0') &&
         std::stoi(part) <= 255;
  }
  if (!ok) throw UsageError(Text("cli.option.not_ipv4", {{"option", option}, {"text", text}}));
  return text;
}

int CheckNumber(const std::string& option, const std::string& text, int min, int max) {
  if (!AllDigits(text) || text.size() > 9 || std::stoi(text) < min || std::stoi(text) > max) {
    throw UsageError(Text("cli.option.number_range", {{"option", option},
                                                      {"min", std::to_string(min)},
                                                      {"max", std::to_string(max)},
                                                      {"text", text}}));
  }
  return std::stoi(text);
}

namespace {

std::vector<std::string> Listed(std::span<const char* const> list) {
  return {list.begin(), list.end()};
}

}  // namespace

// The lists are the catalogue's, the ones the window's boxes show.
const std::vector<std::string>& ModelNames() {
  static const std::vector<std::string> names = Listed(WorkModeList());
  return names;
}

const std::vector<std::string>& BaudRates() {
  static const std::vector<std::string> rates = Listed(BaudRateList());
  return rates;
}

const std::vector<std::string>& StopBitNames() {
  static const std::vector<std::string> names = Listed(StopBitList());
  return names;
}

const std::vector<std::string>& ParityNames() {
  static const std::vector<std::string> names = Listed(ParityList());
  return names;
}

int CheckModel(const std::string& option, const std::string& text) {
  int index = IndexIn(ModelNames(), text, true);
  if (index < 0) {
    throw UsageError(Text("cli.option.not_work_mode",
                          {{"option", option}, {"text", text}, {"list", Joined(ModelNames())}}));
  }
  return index;
}

int CheckDhcp(const std::string& option, const std::string& text) {
  if (Lower(text) == "on") return 1;
  if (Lower(text) == "off") return 0;
  throw UsageError(Text("cli.option.on_off", {{"option", option}, {"text", text}}));
}

std::string CheckBaud(const std::string& option, const std::string& text) {
  if (IndexIn(BaudRates(), text, false) < 0) {
    throw UsageError(Text("cli.option.not_baud",
                          {{"option", option}, {"text", text}, {"list", Joined(BaudRates())}}));
  }
  return text;
}

std::string CheckName(const std::string& option, const std::string& text) {
  for (unsigned char c : text) {
    // A line break would end the command early and send the rest as a command of its own.
    if (c < 0x20 || c == 0x7F)
      throw UsageError(Text("cli.option.control_chars", {{"option", option}}));
  }
  auto bytes = Utf8ToCp936(text);
  if (!bytes) {
    throw UsageError(Text("cli.option.not_cp936", {{"option", option}, {"text", text}}));
  }
  if (bytes->size() > 15) {
    throw UsageError(
        Text("cli.option.name_bytes",
             {{"option", option}, {"text", text}, {"bytes", std::to_string(bytes->size())}}));
  }
  return text;
}

UartSetting CheckUart(const std::string& option, const std::string& text) {
  auto parts = Split(text, ',');
  if (parts.size() != 4) {
    throw UsageError(Text("cli.option.uart_form", {{"option", option}, {"text", text}}));
  }
  UartSetting uart;
  uart.baud = CheckBaud(option, parts[0]);
  if (parts[1] != "8" && parts[1] != "9") {
    throw UsageError(Text("cli.option.data_bits", {{"option", option}, {"text", parts[1]}}));
  }
  uart.dataBits = parts[1];
  uart.stopIndex = IndexIn(StopBitNames(), parts[2], false);
  if (uart.stopIndex < 0) {
    throw UsageError(
        Text("cli.option.stop_bits",
             {{"option", option}, {"list", Joined(StopBitNames())}, {"text", parts[2]}}));
  }
  uart.parityIndex = IndexIn(ParityNames(), parts[3], true);
  if (uart.parityIndex < 0) {
    throw UsageError(
        Text("cli.option.parity",
             {{"option", option}, {"list", Joined(ParityNames())}, {"text", parts[3]}}));
  }
  return uart;
}

}  // namespace tovik::cli
