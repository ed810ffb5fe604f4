/*
 * Turns any bytes into one printable line and back. Escaped walks the text one UTF-8 sequence at a
 * time, measured by Utf8SequenceLength: printable characters stay, common controls get their
 * letter escape, and every other control or stray byte becomes "\xHH". UnescapeControls reads
 * those escapes back, and IsUtf8 runs the same sequence check over a whole text.
 */
#include "platform/Escape.h"

namespace tovik {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0f];
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&](std::size_t i) { return i < s.size() && (at(i) & 0xC0) == 0x80; };
  if (s.empty()) return 0;
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only encode code points below 0x80,
  // which is an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    // After 0xE0 a second byte below 0xA0 gives a code point below U+0800: E0 9F BF would spell
    // U+07FF, which fits in two bytes.
    if (lead == 0xE0 && at(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && at(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && at(1) < 0x90) return 0;   // overlong
    // F4 90 80 80 would be U+110000, one past the last code point.
    if (lead == 0xF4 && at(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

namespace {

// U+0080 to U+009F: C1 controls (0x9B starts a control sequence on many terminals).
bool IsC1(std::string_view sequence) {
  // The two-byte forms C2 80 to C2 9F are exactly U+0080 to U+009F.
  return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
         static_cast<unsigned char>(sequence[1]) < 0xA0;
}

std::string Escaped(std::string_view text, bool doubleBackslashes) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    const unsigned char byte = static_cast<unsigned char>(text[0]);
    if (length == 1) {
      if (byte == '\\' && doubleBackslashes) {
        out += "\\\\";
      } else if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\t') {
        out += "\\t";
      } else if (byte < 0x20 || byte == 0x7F) {
        AppendHex(out, byte);
      } else {
        out += text[0];
      }
    } else if (length == 0 || IsC1(text.substr(0, length))) {
      // A byte that starts no valid sequence is escaped alone, and the next byte is measured
      // afresh. For example, C3 followed by 'A' gives "\xc3A", because 'A' is not a continuation
      // byte.
      for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i) {
        AppendHex(out, static_cast<unsigned char>(text[i]));
      }
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  return Escaped(text, true);
}

std::string EscapeControlsKeepingBackslashes(std::string_view text) {
  return Escaped(text, false);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string UnescapeControls(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // Past the end, next is NUL, so a trailing backslash falls through and is copied as it is.
    const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
    if (c != '\\') {
      out += c;
    } else if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
      ++i;
    } else if (next == 'x' && i + 3 < escaped.size() && HexDigit(escaped[i + 2]) >= 0 &&
               HexDigit(escaped[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(escaped[i + 2]) * 16 + HexDigit(escaped[i + 3]));
      i += 3;
    } else {
      // A backslash before any other character, or a "\x" without two hex digits, is kept
      // literally. So "\xZ1" reads back unchanged.
      out += c;
    }
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace tovik
