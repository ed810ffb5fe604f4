#include "protocol/ReplyText.h"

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

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

ReplyText::ReplyText(std::string_view raw) : text_(raw.substr(0, raw.find('\0'))) {
  std::size_t start = 0;
  while (start <= text_.size()) {
    auto end = text_.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text_.size();
    if (end > start) lines_.push_back(text_.substr(start, end - start));
    start = end + 1;
  }
}

// A module that echoes what it is sent repeats the command: "AT", or "AT+" and a keyword. The
// first "+" of a line tells: in an answer it opens the line (after any stray bytes), in an echo
// "AT" stands right before it.
bool ReplyText::IsEcho(std::string_view line) {
  const auto plus = line.find('+');
  if (plus != std::string_view::npos) return plus >= 2 && line.substr(plus - 2, 2) == "AT";
  std::size_t first = 0;
  while (first < line.size() && !IsAlnum(line[first])) ++first;
  return line.substr(first) == "AT";
}

bool ReplyText::Acknowledges() const {
  for (const auto line : lines_) {
    if (!IsEcho(line) && line.find("OK") != std::string_view::npos) return true;
  }
  return false;
}

std::optional<std::string_view> ReplyText::ValueOf(std::string_view keyword) const {
  const std::string answer = "+" + std::string(keyword);
  for (const auto line : lines_) {
    if (IsEcho(line)) continue;
    const auto at = line.find(answer);
    // The separator must be there; the value may be empty.
    if (at == std::string_view::npos || at + answer.size() >= line.size()) continue;
    const auto start =
        static_cast<std::size_t>(line.data() - text_.data()) + at + answer.size() + 1;
    const auto end = text_.find('\r', start);
    return text_.substr(start,
                        end == std::string_view::npos ? std::string_view::npos : end - start);
  }
  return std::nullopt;
}

bool ReplyText::OnlyEchoes() const {
  for (const auto line : lines_) {
    if (!IsEcho(line)) return false;
  }
  return true;
}

std::string ReplyText::Cut(std::string_view value, std::size_t limit) {
  return std::string(value.substr(0, CutAtCharacter(value, limit)));
}

std::optional<int> ReplyText::Digit(std::string_view value) {
  if (value.empty() || value[0] < '0' || value[0] > '9') return std::nullopt;
  return value[0] - '0';
}

// The digits stand one after the comma and then every second byte: the bytes between them are
// separators and are not examined.
std::optional<ReplyText::Uart> ReplyText::UartOf(std::string_view value) {
  const auto comma = value.find(',');
  if (comma == 0 || comma == std::string_view::npos) return std::nullopt;
  auto digitAt = [&](std::size_t pos) {
    return pos < value.size() ? Digit(value.substr(pos)) : std::nullopt;
  };
  const auto data = digitAt(comma + 1), stop = digitAt(comma + 3), parity = digitAt(comma + 5);
  if (!data || !stop || !parity) return std::nullopt;
  return Uart{std::string(value.substr(0, std::min(comma, kBaudLimit))), *data, *stop, *parity};
}

}  // namespace tovik
