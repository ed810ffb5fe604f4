#pragma once
// Reading a module's reply: the raw CP936 bytes a module sent (after the datagram envelope, or what
// one serial collection read). Positions count bytes from the first byte of the reply, whatever
// comes before the keyword. Nothing here reads past the end of the reply, and values are cut at the
// size of the fields the program keeps them in.

#include <cstddef>
#include <string>
#include <string_view>

namespace tovik {

class ReplyText {
 public:
  // A text value holds at most 19 bytes, the baud-rate text of a UART reply at most 6.
  static constexpr std::size_t kTextLimit = 19;
  static constexpr std::size_t kBaudLimit = 6;

  // The reply is a C text: a NUL byte ends it.
  explicit ReplyText(std::string_view raw);

  // Plain, case-sensitive search anywhere in the reply.
  bool Contains(std::string_view word) const;

  // The bytes from `start` up to the first CR (or the end), cut to `limit` bytes without splitting
  // a double-byte character; empty when `start` lies beyond the end.
  std::string ValueFrom(std::size_t start, std::size_t limit = kTextLimit) const;
  // Like ValueFrom without a limit (the version text).
  std::string LineFrom(std::size_t start) const;

  // The digit at `pos` as a number ("0" gives 0; any other byte its distance from "0", which lies
  // outside every list), or -1 when the reply ends before `pos`.
  int DigitAt(std::size_t pos) const;

  // The UART reply: the baud text from 6 up to the first comma, and the three digits after it. A
  // line without that comma has no digits: they are -1.
  struct Uart {
    std::string baud;  // cut to kBaudLimit
    int dataBits = -1;
    int stopBits = -1;
    int parity = -1;
  };
  Uart UartValues() const;

 private:
  std::size_t LineEnd(std::size_t start) const;
  std::string_view text_;
};

}  // namespace tovik
