#include "batch/Values.h"

#include "protocol/Catalogue.h"

#include <algorithm>
#include <cctype>

#include "platform/Encoding.h"

namespace tovik {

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

std::string CheckIPv4(const std::string& option, const std::string& text) {
  auto parts = Split(text, '.');
  bool ok = parts.size() == 4;
  for (const auto& part : parts) {
    // A leading zero is refused: some stacks read "010" as octal, and the module would store
    // something else than the user meant.
    ok = ok && AllDigits(part) && part.size() <= 3 && (part.size() == 1 || part[0] != '0') &&
         std::stoi(part) <= 255;
  }
  if (!ok) throw UsageError(option + ": '" + text + "' is not an IPv4 address (like 192.168.1.10)");
  return text;
}

int CheckNumber(const std::string& option, const std::string& text, int min, int max) {
  if (!AllDigits(text) || text.size() > 9 || std::stoi(text) < min || std::stoi(text) > max) {
    throw UsageError(option + " takes a number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + text + "'");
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
    throw UsageError(option + ": '" + text + "' is not a work mode (" + Joined(ModelNames()) + ")");
  }
  return index;
}

int CheckDhcp(const std::string& option, const std::string& text) {
  if (Lower(text) == "on") return 1;
  if (Lower(text) == "off") return 0;
  throw UsageError(option + " takes on or off, not '" + text + "'");
}

std::string CheckBaud(const std::string& option, const std::string& text) {
  if (IndexIn(BaudRates(), text, false) < 0) {
    throw UsageError(option + ": '" + text + "' is not a baud rate of the list (" +
                     Joined(BaudRates()) + ")");
  }
  return text;
}

std::string CheckName(const std::string& option, const std::string& text) {
  for (unsigned char c : text) {
    // A line break would end the command early and send the rest as a command of its own.
    if (c < 0x20 || c == 0x7F) throw UsageError(option + ": control characters are not allowed");
  }
  auto bytes = Utf8ToCp936(text);
  if (!bytes) {
    throw UsageError(option + ": '" + text + "' holds a character the module's character set " +
                     "(CP936) cannot store");
  }
  if (bytes->size() > 15) {
    throw UsageError(option + ": '" + text + "' takes " + std::to_string(bytes->size()) +
                     " bytes in CP936; at most 15 fit (a Chinese character takes 2)");
  }
  return text;
}

UartSetting CheckUart(const std::string& option, const std::string& text) {
  auto parts = Split(text, ',');
  if (parts.size() != 4) {
    throw UsageError(option + " takes BAUD,DATA,STOP,PARITY (like 115200,8,1,None), not '" + text +
                     "'");
  }
  UartSetting uart;
  uart.baud = CheckBaud(option, parts[0]);
  if (parts[1] != "8" && parts[1] != "9") {
    throw UsageError(option + ": data bits are 8 or 9, not '" + parts[1] + "'");
  }
  uart.dataBits = parts[1];
  uart.stopIndex = IndexIn(StopBitNames(), parts[2], false);
  if (uart.stopIndex < 0) {
    throw UsageError(option + ": stop bits are " + Joined(StopBitNames()) + ", not '" + parts[2] +
                     "'");
  }
  uart.parityIndex = IndexIn(ParityNames(), parts[3], true);
  if (uart.parityIndex < 0) {
    throw UsageError(option + ": parity is " + Joined(ParityNames()) + ", not '" + parts[3] + "'");
  }
  return uart;
}

}  // namespace tovik
