/*
 * Implements the four value codecs and the checks they share. Parse turns a user's text into a
 * ParamValue, or fills `why` with a message id and its fields. Text renders a value for display.
 * Argument rebuilds the set command's argument and refuses what a module could not take. Put
 * merges a given value over a stored one. List choices travel as their index and are sent as one
 * digit.
 */
#include "protocol/ValueCodec.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Encoding.h"
#include "protocol/Catalogue.h"

namespace tovik {

namespace {

// Empty text is refused here, so an empty octet or number never reaches std::stoi.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and text without the separator gives one
// piece. For the last piece `end` is npos, and substr clamps the length to the rest of the text.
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

// Returns the first matching index or -1. With anyCase only ASCII letters fold, so every other
// byte must match exactly.
int IndexIn(std::span<const char* const> list, const std::string& text, bool anyCase) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string entry = list[i];
    if (anyCase ? LowerAscii(entry) == LowerAscii(text) : entry == text) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string Joined(std::span<const char* const> list) {
  std::string text;
  for (const char* item : list) text += (text.empty() ? "" : ", ") + std::string(item);
  return text;
}

// The digit a module takes for a list choice; nullopt outside the list.
std::optional<std::string> Digit(int index, std::span<const char* const> list) {
  // An index becomes the character '0' plus the index, so index 2 gives "2". The -1 of no choice,
  // or an index past the list, gives nullopt.
  if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
  return std::string(1, static_cast<char>('0' + index));
}

std::optional<std::string> ChoiceArgument(const ParamRow& row, const ParamValue& value,
                                          Message& why) {
  // The list comes from the row's own codec, so the choice is checked against the list of that
  // row's parameter.
  if (auto digit = Digit(value.choice, row.codec->Choices())) return digit;
  why = Message("value.outside_list", {{"field", row.jsonKey}});
  return std::nullopt;
}

bool HasControl(const std::string& text) {
  // Bytes below 0x20 and DEL (0x7F) count as control characters; CR and LF are among them.
  return std::any_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
  });
}

// A plan may hold a control character, as read --csv gives back what a module holds: it is refused
// where it would be sent (Argument), and a module holding it already gets no set.
std::optional<Message> NameRefusal(const ValueCodec& codec, const std::string& name,
                                   const std::string& text, Given given) {
  // A line break would end the command early and send the rest as a command of its own.
  if (given == Given::Option && HasControl(text)) {
    return Message("cli.option.control_chars", {{"option", name}});
  }
  // Length is counted in CP936 bytes, as a module stores them: a CJK character takes two bytes
  // there against three in UTF-8.
  auto bytes = Utf8ToCp936(text);
  if (!bytes) return Message("cli.option.not_cp936", {{"option", name}, {"text", text}});
  if (!codec.Fits(bytes->size())) {
    return Message("cli.option.name_bytes", {{"option", name},
                                             {"text", text},
                                             {"bytes", std::to_string(bytes->size())},
                                             {"max", std::to_string(codec.MaxBytes())}});
  }
  return std::nullopt;
}

}  // namespace

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ListName(std::span<const char* const> list, int index) {
  // Any index out of range, including the -1 of no choice, gives an empty name instead of reading
  // past the list.
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(index)];
}

std::optional<Message> Ipv4Refusal(const std::string& name, const std::string& text) {
  auto parts = Split(text, '.');
  bool ok = parts.size() == 4;
  for (const auto& part : parts) {
    // A leading zero is refused: some stacks read "010" as octal, and the module would store
    // something else than the user meant.
    ok = ok && AllDigits(part) && part.size() <= 3 && (part.size() == 1 || part[0] != '0') &&
         std::stoi(part) <= 255;
  }
  if (ok) return std::nullopt;
  return Message("cli.option.not_ipv4", {{"option", name}, {"text", text}});
}

std::optional<Message> NumberRefusal(const std::string& name, const std::string& text, int min,
                                     int max) {
  // A limit of nine digits keeps std::stoi inside int range before the bounds are compared. With
  // min 1 and max 65535, "0080" passes, while "-1" and "1e3" fail AllDigits.
  if (AllDigits(text) && text.size() <= 9 && std::stoi(text) >= min && std::stoi(text) <= max) {
    return std::nullopt;
  }
  return Message("cli.option.number_range", {{"option", name},
                                             {"min", std::to_string(min)},
                                             {"max", std::to_string(max)},
                                             {"text", text}});
}

std::optional<Message> BaudRefusal(const std::string& name, const std::string& text) {
  if (IndexIn(kBaudRates, text, false) >= 0) return std::nullopt;
  return Message("cli.option.not_baud",
                 {{"option", name}, {"text", text}, {"list", Joined(kBaudRates)}});
}

// ChoiceCodec

std::string ChoiceCodec::Text(const ParamValue& value) const {
  return ListName(list_, value.choice);
}

std::optional<ParamValue> ChoiceCodec::Parse(const std::string& name, const std::string& text,
                                             Given given, Message& why) const {
  ParamValue value;
  // A plan may give the list's number, as CFG.ini and the JSON do.
  if (given == Given::Plan && !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    const int last = static_cast<int>(list_.size()) - 1;
    if (auto refusal = NumberRefusal(name, text, 0, last)) {
      why = *refusal;
      return std::nullopt;
    }
    value.choice = std::stoi(text);
    return value;
  }
  value.choice = IndexIn(list_, text, true);
  if (value.choice < 0) {
    why = Message(refusalId_, {{"option", name}, {"text", text}, {"list", Joined(list_)}});
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> ChoiceCodec::Argument(const ParamRow& row, const ParamValue& value,
                                                 Message& why) const {
  return ChoiceArgument(row, value, why);
}

// SwitchCodec

std::string SwitchCodec::Text(const ParamValue& value) const {
  return value.choice == 0 ? "off" : value.choice == 1 ? "on" : "";
}

std::optional<ParamValue> SwitchCodec::Parse(const std::string& name, const std::string& text,
                                             Given given, Message& why) const {
  const std::string word = LowerAscii(text);
  ParamValue value;
  // "true" and "false" are taken only from a plan. An option must say on or off, in any case.
  if (word == "on" || (given == Given::Plan && word == "true")) {
    value.choice = 1;
  } else if (word == "off" || (given == Given::Plan && word == "false")) {
    value.choice = 0;
  } else {
    why = Message("cli.option.on_off", {{"option", name}, {"text", text}});
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> SwitchCodec::Argument(const ParamRow& row, const ParamValue& value,
                                                 Message& why) const {
  return ChoiceArgument(row, value, why);
}

// TextCodec

std::optional<ParamValue> TextCodec::Parse(const std::string& name, const std::string& text,
                                           Given given, Message& why) const {
  std::optional<Message> refusal;
  ParamValue value;
  value.text = text;
  switch (check_) {
    case Check::Name:
      refusal = NameRefusal(*this, name, text, given);
      break;
    case Check::Address:
      refusal = Ipv4Refusal(name, text);
      break;
    case Check::Number:
      refusal = NumberRefusal(name, text, min_, max_);
      // Normalising drops leading zeros, so "08080" is stored and later sent as "8080".
      if (!refusal) value.text = std::to_string(std::stoi(text));
      break;
  }
  if (refusal) {
    why = *refusal;
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> TextCodec::Argument(const ParamRow& row, const ParamValue& value,
                                               Message& why) const {
  // Checked again because a value can reach Argument past Parse's checks. A plan's name may still
  // hold control characters, and the address and number checks never measure bytes.
  if (HasControl(value.text)) {
    why = Message("value.control_chars", {{"field", row.jsonKey}});
    return std::nullopt;
  }
  const auto bytes = Utf8ToCp936(value.text);
  if (!bytes) {
    why = Message("value.not_cp936", {{"field", row.jsonKey}});
    return std::nullopt;
  }
  if (!Fits(bytes->size())) {
    why = Message("value.too_many_bytes",
                  {{"field", row.jsonKey}, {"max", std::to_string(MaxBytes())}});
    return std::nullopt;
  }
  return value.text;
}

// UartCodec

std::string UartCodec::Text(const ParamValue& value) const {
  // Data bits outside 0 to 9, like the -1 of not given, show as empty. A value with only its baud
  // of 115200 therefore renders as "115200,,," once the empty list names are added.
  const std::string data =
      value.dataBits >= 0 && value.dataBits <= 9 ? std::to_string(value.dataBits) : "";
  return value.text + "," + data + "," + ListName(kStopBits, value.stopBits) + "," +
         ListName(kParities, value.parity);
}

std::optional<ParamValue> UartCodec::Parse(const std::string& name, const std::string& text, Given,
                                           Message& why) const {
  auto parts = Split(text, ',');
  // Exactly four comma-separated parts are required, so "115200,8,1" fails here before any part is
  // judged.
  if (parts.size() != 4) {
    why = Message("cli.option.uart_form", {{"option", name}, {"text", text}});
    return std::nullopt;
  }
  if (auto refusal = BaudRefusal(name, parts[0])) {
    why = *refusal;
    return std::nullopt;
  }
  ParamValue value;
  value.text = parts[0];
  // Only the single characters "8" and "9" pass, so "08" or "7" is refused.
  if (parts[1] != "8" && parts[1] != "9") {
    why = Message("cli.option.data_bits", {{"option", name}, {"text", parts[1]}});
    return std::nullopt;
  }
  value.dataBits = parts[1][0] - '0';
  // Stop bits must match a list name exactly, while parity is matched in any case.
  value.stopBits = IndexIn(kStopBits, parts[2], false);
  if (value.stopBits < 0) {
    why = Message("cli.option.stop_bits",
                  {{"option", name}, {"list", Joined(kStopBits)}, {"text", parts[2]}});
    return std::nullopt;
  }
  value.parity = IndexIn(kParities, parts[3], true);
  if (value.parity < 0) {
    why = Message("cli.option.parity",
                  {{"option", name}, {"list", Joined(kParities)}, {"text", parts[3]}});
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> UartCodec::Argument(const ParamRow& row, const ParamValue& value,
                                               Message& why) const {
  auto stop = Digit(value.stopBits, kStopBits);
  auto parity = Digit(value.parity, kParities);
  // Each part is checked again because a merged value may lack some of them. Stop bits and parity
  // are sent as list digits: baud "9600", 8 data bits, stop index 0 and parity index 2 give
  // "9600,8,0,2".
  if (value.text.empty() || value.dataBits < 0 || value.dataBits > 9 || !stop || !parity) {
    why = Message("value.uart_outside_lists",
                  {{"field", row.jsonKey}, {"option", row.option ? row.option : row.jsonKey}});
    return std::nullopt;
  }
  return value.text + "," + std::to_string(value.dataBits) + "," + *stop + "," + *parity;
}

void UartCodec::Put(ParamValue& into, const ParamValue& given) const {
  // Only the parts that are given overwrite, since -1 and empty mean not given. A value holding
  // only baud "9600" changes just the baud of a stored full setting.
  if (!given.text.empty()) into.text = given.text;
  if (given.dataBits >= 0) into.dataBits = given.dataBits;
  if (given.stopBits >= 0) into.stopBits = given.stopBits;
  if (given.parity >= 0) into.parity = given.parity;
}

}  // namespace tovik
