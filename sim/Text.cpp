/*
 * Text helpers for the simulator's log and dump. EscapeBytes makes any bytes printable on one log
 * line. JsonString builds a JSON literal: pure ASCII is written as is, other bytes are decoded
 * from CP936 through iconv, and when decoding fails, every byte above 0x7f becomes its own escape.
 * Hex and Cp936FromUtf8 give the raw and stored forms of module texts, and both conversions go
 * through the same iconv helper.
 */
#include "Text.h"

#include <iconv.h>

#include <cstdio>

namespace tovik::sim {

std::string EscapeBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += static_cast<char>(c);
        } else {
          char buf[5];
          // The buffer fits four characters and a NUL: 0x01 becomes \x01, and 0xfe becomes \xfe.
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        }
    }
  }
  return out;
}

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // The output buffer is sized at four times the input plus four, so one iconv call can finish the
  // whole text.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  // Invalid or incomplete input fails the whole conversion, and never yields a partial result.
  if (rc == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

void AppendJsonChar(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
  }
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string out = "\"";
  bool ascii = true;
  // Only text with a byte of 0x80 or more goes through iconv.
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) {
    for (unsigned char c : bytes) AppendJsonChar(out, c);
  } else if (auto utf8 = Convert("UTF-8", "CP936", bytes)) {
    for (unsigned char c : *utf8) AppendJsonChar(out, c);
  } else {
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        AppendJsonChar(out, c);
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      }
    }
  }
  out += '"';
  return out;
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    // High nibble first: 0x4e gives "4e".
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::optional<std::string> Cp936FromUtf8(std::string_view utf8) {
  return Convert("CP936", "UTF-8", utf8);
}

}  // namespace tovik::sim
