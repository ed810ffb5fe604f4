#include "platform/Encoding.h"

#include <array>
#include <cstdint>

#include "platform/Cp936Table.h"

// One table on every system, the same that glibc's GBK converter gives (tests/linux compare the
// two over every byte pair and every character): a board whose C library has no converters reads
// and writes module texts as a desktop does, and Windows' code page 936, which differs from GBK
// in places, plays no part.

namespace tovik {

namespace {

constexpr char32_t kEuro = 0x20AC;  // CP936's one character of a single byte above ASCII
constexpr unsigned char kEuroByte = 0x80;
constexpr char32_t kReplacement = 0xFFFD;

// The character of a two-byte sequence, 0 when it is none.
char32_t PairCharacter(unsigned char lead, unsigned char trail) {
  if (lead < kCp936FirstLead || lead >= kCp936FirstLead + kCp936Leads) return 0;
  if (trail < kCp936FirstTrail || trail >= kCp936FirstTrail + kCp936Trails) return 0;
  return kCp936Pairs[(lead - kCp936FirstLead) * kCp936Trails + (trail - kCp936FirstTrail)];
}

// The table read the other way: for each character of the basic plane its two bytes (lead byte
// high), 0 when it has none. Made once, on the first text written.
using PairsByCharacter = std::array<std::uint16_t, 0x10000>;
const PairsByCharacter& Pairs() {
  static const auto table = [] {
    PairsByCharacter pairs{};
    for (unsigned i = 0; i < kCp936Leads * kCp936Trails; ++i) {
      if (const auto c = kCp936Pairs[i]) {
        pairs[c] = static_cast<std::uint16_t>((kCp936FirstLead + i / kCp936Trails) << 8 |
                                              (kCp936FirstTrail + i % kCp936Trails));
      }
    }
    return pairs;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character starting at `at` (moved past it), or nullopt where the text is not well-formed
// UTF-8: overlong forms, surrogates and anything above U+10FFFF are refused, as glibc does.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) {
    ++at;
    return first;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, c = first & 0x1F, least = 0x80;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, c = first & 0x0F, least = 0x800;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, c = first & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

}  // namespace

std::optional<std::string> Utf8ToCp936(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto c = NextUtf8(utf8, at);
    if (!c) return std::nullopt;
    if (*c < 0x80) {
      out += static_cast<char>(*c);
    } else if (*c == kEuro) {
      out += static_cast<char>(kEuroByte);
    } else if (const auto pair = *c < 0x10000 ? Pairs()[*c] : 0) {
      out += static_cast<char>(pair >> 8);
      out += static_cast<char>(pair & 0xFF);
    } else {
      // Refused whole, never written as "?" or a look-alike. (glibc drops the invisible tag
      // characters U+E0000..U+E007F instead; a text that loses characters on its way to the
      // module is refused here like any other.)
      return std::nullopt;
    }
  }
  return out;
}

std::string Cp936ToUtf8(std::string_view cp936) {
  std::string out;
  out.reserve(cp936.size() * 3 / 2);
  for (std::size_t i = 0; i < cp936.size();) {
    const auto b = static_cast<unsigned char>(cp936[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (b == kEuroByte) {
      AppendUtf8(out, kEuro);
      ++i;
    } else if (const char32_t c = i + 1 < cp936.size()
                                      ? PairCharacter(b, static_cast<unsigned char>(cp936[i + 1]))
                                      : 0) {
      AppendUtf8(out, c);
      i += 2;
    } else {
      // The offending byte alone: what follows is read afresh (a trail byte may be ASCII).
      AppendUtf8(out, kReplacement);
      ++i;
    }
  }
  return out;
}

}  // namespace tovik
