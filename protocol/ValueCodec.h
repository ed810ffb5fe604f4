#pragma once
// How one kind of parameter value travels between its forms: the text a user types (an option, a
// plan's cell), the text shown (text output, CSV, comparisons), the set command's argument and the
// JSON shape. Each catalogue row points at the codec of its value, so that no face decides by the
// parameter what a value looks like. Checks return the refusal as a text by id (each face words it)
// that begins with the name the caller gives (an option, "fleet.csv line 3: gateway", "CFG.ini:
// GateWay").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Texts.h"

namespace tovik {

struct ParamRow;

// A value as a module sent it, or as a user asks for it.
struct ParamValue {
  std::string text;  // UTF-8: text values; the baud text of the UART settings
  int choice = -1;   // a list choice (the module's digit; may lie outside the list), -1 for none
  int dataBits = -1, stopBits = -1, parity = -1;  // UART settings; -1: not given
};

// The JSON type of a value.
enum class JsonForm : std::uint8_t {
  Text,         // a string
  Number,       // a number; what a module sent that is no number stays a string
  Switch,       // a boolean for the list's first two choices (off, on)
  NamedChoice,  // {"name": the list's name, "number": the list index}
  Uart,         // {"baud", "data_bits", "stop_bits", "parity"}
};

// Who typed a value: an option takes the option's own words; a plan (CSV or JSON) also takes the
// forms the JSON output and CFG.ini give (a list's number, true or false).
enum class Given : std::uint8_t { Option, Plan };

class ValueCodec {
 public:
  virtual JsonForm Json() const = 0;
  // The value as text: list values by their names, the UART settings as "baud,data,stop,parity".
  virtual std::string Text(const ParamValue& value) const = 0;
  // A user's text as a value; nullopt with the refusal in `why`.
  virtual std::optional<ParamValue> Parse(const std::string& name, const std::string& text,
                                          Given given, Message& why) const = 0;
  // The set command's argument; nullopt with the reason in `why` when a module cannot take it.
  virtual std::optional<std::string> Argument(const ParamRow& row, const ParamValue& value,
                                              Message& why) const = 0;
  // Puts what `given` gives over `into` (the UART settings part by part).
  virtual void Put(ParamValue& into, const ParamValue& given) const { into.text = given.text; }
  // The list a choice indexes, in the window's words; empty for other values.
  virtual std::span<const char* const> Choices() const { return {}; }
  // The most CP936 bytes a module keeps of the value; 0 when only the frame limits it.
  constexpr std::size_t MaxBytes() const { return maxBytes_; }
  // Whether a value of `bytes` CP936 bytes fits what a module keeps.
  constexpr bool Fits(std::size_t bytes) const { return maxBytes_ == 0 || bytes <= maxBytes_; }

 protected:
  constexpr explicit ValueCodec(std::size_t maxBytes = 0) : maxBytes_(maxBytes) {}
  ~ValueCodec() = default;

 private:
  std::size_t maxBytes_;
};

// One of a list (the work mode): typed by its name in any case, in a plan also by its number.
class ChoiceCodec final : public ValueCodec {
 public:
  constexpr ChoiceCodec(std::span<const char* const> list, const char* refusalId)
      : list_(list), refusalId_(refusalId) {}
  JsonForm Json() const override { return JsonForm::NamedChoice; }
  std::string Text(const ParamValue& value) const override;
  std::optional<ParamValue> Parse(const std::string& name, const std::string& text, Given given,
                                  Message& why) const override;
  std::optional<std::string> Argument(const ParamRow& row, const ParamValue& value,
                                      Message& why) const override;
  void Put(ParamValue& into, const ParamValue& given) const override { into.choice = given.choice; }
  std::span<const char* const> Choices() const override { return list_; }

 private:
  std::span<const char* const> list_;
  const char* refusalId_;  // the text of a value not in the list, by id
};

// Off or on (the DHCP mode): the list's first two choices, typed and shown as off and on, in JSON
// a boolean.
class SwitchCodec final : public ValueCodec {
 public:
  constexpr explicit SwitchCodec(std::span<const char* const> list) : list_(list) {}
  JsonForm Json() const override { return JsonForm::Switch; }
  std::string Text(const ParamValue& value) const override;
  std::optional<ParamValue> Parse(const std::string& name, const std::string& text, Given given,
                                  Message& why) const override;
  std::optional<std::string> Argument(const ParamRow& row, const ParamValue& value,
                                      Message& why) const override;
  void Put(ParamValue& into, const ParamValue& given) const override { into.choice = given.choice; }
  std::span<const char* const> Choices() const override { return list_; }

 private:
  std::span<const char* const> list_;
};

// Text sent as it stands. `Check` says what a user may type: any text a module can store in its
// byte limit (a name, at most `maxBytes`, no control characters), an IPv4 address, or a number in
// a range (shown and sent without leading zeros when typed).
class TextCodec final : public ValueCodec {
 public:
  enum class Check : std::uint8_t { Name, Address, Number };
  constexpr TextCodec(Check check, std::size_t maxBytes = 0, int min = 0, int max = 0)
      : ValueCodec(maxBytes), check_(check), min_(min), max_(max) {}
  JsonForm Json() const override {
    return check_ == Check::Number ? JsonForm::Number : JsonForm::Text;
  }
  std::string Text(const ParamValue& value) const override { return value.text; }
  std::optional<ParamValue> Parse(const std::string& name, const std::string& text, Given given,
                                  Message& why) const override;
  std::optional<std::string> Argument(const ParamRow& row, const ParamValue& value,
                                      Message& why) const override;

 private:
  Check check_;
  int min_, max_;
};

// The UART settings: baud text, data bits, and the stop-bit and parity choices.
class UartCodec final : public ValueCodec {
 public:
  constexpr UartCodec() = default;
  JsonForm Json() const override { return JsonForm::Uart; }
  std::string Text(const ParamValue& value) const override;
  std::optional<ParamValue> Parse(const std::string& name, const std::string& text, Given given,
                                  Message& why) const override;
  std::optional<std::string> Argument(const ParamRow& row, const ParamValue& value,
                                      Message& why) const override;
  void Put(ParamValue& into, const ParamValue& given) const override;
};

// The checks the codecs make, for whoever takes the same kind of value elsewhere (a target's
// address, a timeout): nullopt when the text is good, else the refusal beginning with `name`.
std::optional<Message> Ipv4Refusal(const std::string& name, const std::string& text);
std::optional<Message> NumberRefusal(const std::string& name, const std::string& text, int min,
                                     int max);
std::optional<Message> BaudRefusal(const std::string& name, const std::string& text);

// The name of a list's entry; empty outside the list.
std::string ListName(std::span<const char* const> list, int index);
// The text with ASCII letters in lower case.
std::string LowerAscii(std::string text);

}  // namespace tovik
