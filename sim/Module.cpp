/*
 * Simulates a module answering AT commands. Execute runs each command through Run, which answers
 * AT, AT+SAVE and AT+DEFAULT itself, passes "AT+KEY=?" to Query and passes "AT+KEY=value" to Set.
 * Parameters start as a copy of the factory values, which are the built-in ones overlaid by the
 * spec's, and AT+DEFAULT copies them back. Faults are used up as they fire: a lose-once entry is
 * erased, and the bad-query count drops by one per bad answer.
 */
#include "Module.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tovik::sim {

namespace {

constexpr std::string_view kOk = "OK\r\n";
constexpr std::string_view kError = "ERROR\r\n";

std::map<std::string, std::string> BuiltInFactory(const std::string& ip,
                                                  const std::string& address) {
  return {
      {"MODEL", "0"},
      {"GATEWAY", "192.168.1.1"},
      {"MASK", "255.255.255.0"},
      {"IP", ip.empty() ? "192.168.1.7" : ip},
      {"DIP", "192.168.1.100"},
      {"PORT", "8080"},
      {"DPORT", "8080"},
      {"DCHP", "0"},
      {"NAME", "TOVIK-SIM"},
      {"UART", "115200,8,1,0"},
      {"MAC", address},
      {"VER", "V1.19-SIM"},
  };
}

bool AllDigits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? pos : pos - start));
    if (pos == std::string_view::npos) return parts;
    start = pos + 1;
  }
}

bool NumberInRange(std::string_view s, size_t maxDigits, long max) {
  // AllDigits and the digit limit are tested first, so std::stol never sees text it cannot hold.
  return AllDigits(s) && s.size() <= maxDigits && std::stol(std::string(s)) <= max;
}

bool DigitIn(std::string_view s, char lo, char hi) {
  return s.size() == 1 && s[0] >= lo && s[0] <= hi;
}

bool DottedQuad(std::string_view s) {
  auto parts = Split(s, '.');
  return parts.size() == 4 &&
         std::all_of(parts.begin(), parts.end(), [](auto p) { return NumberInRange(p, 3, 255); });
}

bool UartValue(std::string_view s) {
  auto p = Split(s, ',');
  // Baud has at most seven digits and is at most 4000000, data bits 5 to 9, stop bits 0 to 3 and
  // parity 0 to 2, each a single digit. "115200,8,1,0" passes; "115200,8,1" does not.
  return p.size() == 4 && NumberInRange(p[0], 7, 4000000) && DigitIn(p[1], '5', '9') &&
         DigitIn(p[2], '0', '3') && DigitIn(p[3], '0', '2');
}

bool MacValue(std::string_view s) {
  auto p = Split(s, ':');
  return p.size() == 6 && std::all_of(p.begin(), p.end(), [](auto g) {
           return g.size() == 2 && std::isxdigit(static_cast<unsigned char>(g[0])) &&
                  std::isxdigit(static_cast<unsigned char>(g[1]));
         });
}

bool NameValue(std::string_view s) {
  // The limit counts raw bytes of the value as received, not characters.
  return s.size() <= 15 &&
         std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

bool IsKeyword(std::string_view key) {
  return std::find(kKeywords.begin(), kKeywords.end(), key) != kKeywords.end();
}

bool ValidValue(std::string_view key, std::string_view value) {
  if (key == "MODEL") return DigitIn(value, '0', '3');
  if (key == "DCHP") return DigitIn(value, '0', '1');
  if (key == "GATEWAY" || key == "MASK" || key == "IP" || key == "DIP") return DottedQuad(value);
  if (key == "PORT" || key == "DPORT") return NumberInRange(value, 5, 65535);
  if (key == "UART") return UartValue(value);
  if (key == "MAC") return MacValue(value);
  if (key == "NAME") return NameValue(value);
  // A keyword with no rule here is refused, so it can be set only on a lenient module.
  return false;
}

Module::Module(ModuleSpec spec, std::string address)
    : spec_(std::move(spec)), factory_(BuiltInFactory(spec_.ip, address)) {
  // Spec entries replace built-in ones of the same key and may add keys.
  for (const auto& [key, value] : spec_.factory) factory_[key] = value;
  params_ = factory_;
}

// The name a lose-once fault gives the command: AT, DEFAULT or the keyword.
std::string Module::LossKey(std::string_view command) {
  if (command == "AT") return "AT";
  if (command.substr(0, 3) != "AT+") return {};
  std::string_view rest = command.substr(3);
  return std::string(rest.substr(0, rest.find('=')));
}

Module::Outcome Module::Execute(std::string_view command) {
  Outcome out = Run(command);
  auto once = spec_.faults.loseOnce.find(LossKey(command));
  // An answer already lost by a lose-ack fault does not use up the lose-once entry, which waits
  // for the next command with that key.
  if (once != spec_.faults.loseOnce.end() && !out.lost) {
    spec_.faults.loseOnce.erase(once);
    out.lost = true;
    out.note += std::string(out.note.empty() ? "" : "; ") + "its answer is lost (lose-once fault)";
  }
  return out;
}

Module::Outcome Module::Run(std::string_view command) {
  if (command == "AT" || command == "AT+SAVE") return {std::string(kOk), false, {}};
  if (command == "AT+DEFAULT") {
    // Reports a change when any parameter differed from its factory value before the reset.
    bool changed = params_ != factory_;
    params_ = factory_;
    return {std::string(kOk), changed, "factory values restored"};
  }
  if (command.substr(0, 3) != "AT+") return {std::string(kError), false, "unknown command"};
  std::string_view rest = command.substr(3);
  size_t eq = rest.find('=');
  // A keyword with no '=', such as "AT+VER", is neither a query nor a set and is answered ERROR.
  if (eq == std::string_view::npos) return {std::string(kError), false, "unknown command"};
  std::string key(rest.substr(0, eq));
  if (!IsKeyword(key)) return {std::string(kError), false, "unknown keyword"};
  std::string_view value = rest.substr(eq + 1);
  if (value == "?") return Query(key);
  return Set(key, value);
}

Module::Outcome Module::Query(const std::string& key) {
  std::string text;
  if (spec_.faults.badQueries > 0) {
    --spec_.faults.badQueries;
    // A good answer for PORT is "+PORT", the separator, the value and CR LF. The bad one drops
    // "+PORT" but keeps the rest.
    text = std::string(1, spec_.separator) + params_.at(key) + "\r\n";
    return {text, false, "bad answer (keyword left out)"};
  }
  text = "+" + key + std::string(1, spec_.separator) + params_.at(key) + "\r\n";
  return {text, false, {}};
}

Module::Outcome Module::Set(const std::string& key, std::string_view value) {
  if (key == "VER") return {std::string(kError), false, "VER is read-only"};
  // Validation comes before the refuse fault, so an invalid value gets ERROR even for a faulted
  // key. A valid value for a refused key gets OK and is not stored.
  if (!spec_.lenient && !ValidValue(key, value)) {
    return {std::string(kError), false, "value refused: not a valid " + key};
  }
  if (spec_.faults.refused.count(key)) {
    return {std::string(kOk), false, key + " acknowledged but not stored (refuse fault)"};
  }
  bool changed = params_[key] != value;
  params_[key] = std::string(value);
  if (spec_.faults.lostAcks.count(key)) {
    return {std::string(kOk), changed, key + " stored; its OK is lost (lose-ack fault)", true};
  }
  return {std::string(kOk), changed, key + " stored"};
}

}  // namespace tovik::sim
