#pragma once
// Reading a module's reply: the raw CP936 bytes a module sent (after the datagram envelope, or what
// one serial collection read). A query's answer is the line "+" KEYWORD, one separator byte (never
// examined) and the value up to the line's end; it is found by its keyword wherever it stands, so
// whatever comes before it (an echo of the command, blank lines, a stray byte) moves nothing. A
// line that echoes a command ("AT", "AT+NAME=?") is never taken for an answer. The one reader of
// replies for every path; nothing here reads past the end of the reply.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovik {

class ReplyText {
 public:
  // A text value holds at most 19 bytes, the baud-rate text of a UART reply at most 6.
  static constexpr std::size_t kTextLimit = 19;
  static constexpr std::size_t kBaudLimit = 6;

  // The reply is a C text: a NUL byte ends it.
  explicit ReplyText(std::string_view raw);

  // "OK" anywhere in a line that is no echo (also inside a longer word or after an error text).
  bool Acknowledges() const;
  // The value of the answer to the query of `keyword` ("IP" finds "+IP:..."): the bytes after the
  // separator up to CR or the end (a value may hold a line feed); nullopt when no line holds "+IP"
  // followed by a separator.
  std::optional<std::string_view> ValueOf(std::string_view keyword) const;
  bool Answers(std::string_view keyword) const { return ValueOf(keyword).has_value(); }
  // Nothing but echoes of commands and blank lines: the answer itself has yet to come.
  bool OnlyEchoes() const;

  // A value cut to `limit` bytes without splitting a double-byte character.
  static std::string Cut(std::string_view value, std::size_t limit = kTextLimit);
  // A one-digit value ("0" to "9"; what follows it is not examined); nullopt for anything else.
  static std::optional<int> Digit(std::string_view value);
  // The UART value "BAUD,D,S,P": the baud text (cut to kBaudLimit) and the three digits; nullopt
  // when the baud text is empty or a digit is missing.
  struct Uart {
    std::string baud;
    int dataBits = -1;
    int stopBits = -1;
    int parity = -1;
  };
  static std::optional<Uart> UartOf(std::string_view value);

 private:
  static bool IsEcho(std::string_view line);
  std::string_view text_;
  // Views into text_, split at CR and LF, empty ones left out.
  std::vector<std::string_view> lines_;
};

}  // namespace tovik
