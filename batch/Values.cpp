#include "batch/Values.h"

#include "protocol/Catalogue.h"

#include <algorithm>
#include <cctype>

#include "platform/Encoding.h"

namespace tovik {

std::string Lower(std::string text) {
  return LowerAscii(std::move(text));
}

std::string MacWithColons(std::string text) {
  constexpr std::size_t kLength = 17;  // six pairs of hex digits and five separators
  if (text.size() != kLength) return text;
  for (std::size_t i = 0; i < kLength; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i % 3 == 2 ? c != '-' : !std::isxdigit(c)) return text;
  }
  for (std::size_t i = 2; i < kLength; i += 3) text[i] = ':';
  return text;
}

bool SameModuleAddress(const std::string& a, const std::string& b) {
  return Lower(MacWithColons(a)) == Lower(MacWithColons(b));
}

// The checks are the catalogue's codecs' (protocol/ValueCodec), which every parameter's value
// goes through; these serve the values that are no parameter (a target, a timeout, the PC's rate).
std::string CheckIPv4(const std::string& option, const std::string& text) {
  if (auto why = Ipv4Refusal(option, text)) throw UsageError(*why);
  return text;
}

int CheckNumber(const std::string& option, const std::string& text, int min, int max) {
  if (auto why = NumberRefusal(option, text, min, max)) throw UsageError(*why);
  return std::stoi(text);
}

std::string CheckBaud(const std::string& option, const std::string& text) {
  if (auto why = BaudRefusal(option, text)) throw UsageError(*why);
  return text;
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

}  // namespace tovik
