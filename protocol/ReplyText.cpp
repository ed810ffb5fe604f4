#include "protocol/ReplyText.h"

#include <algorithm>

namespace tovik {

namespace {

// The length of the longest prefix of `bytes` of at most `limit` bytes that ends on a character
// boundary: a CP936 lead byte (0x81-0xFE) takes the byte after it along.
std::size_t CutAtCharacter(std::string_view bytes, std::size_t limit) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const std::size_t width = (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) ? 2 : 1;
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

}  // namespace

ReplyText::ReplyText(std::string_view raw) : text_(raw.substr(0, raw.find('\0'))) {}

bool ReplyText::Contains(std::string_view word) const {
  return text_.find(word) != std::string_view::npos;
}

std::size_t ReplyText::LineEnd(std::size_t start) const {
  if (start >= text_.size()) return text_.size();
  const auto cr = text_.find('\r', start);
  return cr == std::string_view::npos ? text_.size() : cr;
}

std::string ReplyText::LineFrom(std::size_t start) const {
  if (start >= text_.size()) return {};
  return std::string(text_.substr(start, LineEnd(start) - start));
}

std::string ReplyText::ValueFrom(std::size_t start, std::size_t limit) const {
  const std::string line = LineFrom(start);
  return line.substr(0, CutAtCharacter(line, limit));
}

int ReplyText::DigitAt(std::size_t pos) const {
  if (pos >= text_.size()) return -1;
  return static_cast<int>(static_cast<unsigned char>(text_[pos])) - '0';
}

ReplyText::Uart ReplyText::UartValues() const {
  constexpr std::size_t kBaudStart = 6;
  Uart uart;
  if (kBaudStart >= text_.size()) return uart;
  const auto lineEnd = LineEnd(kBaudStart);
  auto comma = text_.find(',', kBaudStart);
  const bool commaOnLine = comma != std::string_view::npos && comma < lineEnd;
  const std::size_t baudEnd = commaOnLine ? comma : lineEnd;
  uart.baud = std::string(text_.substr(kBaudStart, std::min(baudEnd - kBaudStart, kBaudLimit)));
  if (!commaOnLine) return uart;  // no comma: the digits that should follow it are not there
  // k is the full length of the baud text, so the digits are read where the module put them even
  // when the text shown is cut.
  const std::size_t k = baudEnd - kBaudStart;
  uart.dataBits = DigitAt(7 + k);
  uart.stopBits = DigitAt(9 + k);
  uart.parity = DigitAt(11 + k);
  return uart;
}

}  // namespace tovik
