#include <windows.h>

#include "platform/Encoding.h"
#include "platform/win32/Wide.h"

// Code page 936 through Windows' own tables, held to what the Linux build's GBK (glibc's iconv)
// gives, so a module's texts and CFG.ini read the same on both: a character without a CP936 form
// is refused, never written as "?" or a look-alike; bytes that are no character become U+FFFD one
// by one; and the user-defined areas, which Windows maps to private-use characters and GBK does
// not have, are treated as GBK treats them.

namespace tovik {

namespace {

constexpr UINT kCp936 = 936;

bool PrivateUse(wchar_t c) {
  return c >= 0xE000 && c <= 0xF8FF;
}

// The one character of a whole CP936 sequence (one or two bytes), or 0 when it is none GBK has.
wchar_t DecodeOne(const char* bytes, int length) {
  wchar_t out[2] = {};
  const int n = MultiByteToWideChar(kCp936, MB_ERR_INVALID_CHARS, bytes, length, out, 2);
  if (n != 1 || PrivateUse(out[0])) return 0;
  return out[0];
}

bool LeadByte(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}

}  // namespace

std::optional<std::string> Utf8ToCp936(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr,
                          0) == 0) {
    return std::nullopt;
  }
  const std::wstring text = Wide(utf8);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Outside the basic plane (a surrogate pair) and private use: no GBK form.
    if ((c >= 0xD800 && c <= 0xDFFF) || PrivateUse(c)) return std::nullopt;
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCp936, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes,
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    // A character Windows maps but GBK lacks reads back as something else or not at all.
    if (DecodeOne(bytes, n) != c) return std::nullopt;
    out.append(bytes, n);
  }
  return out;
}

std::string Cp936ToUtf8(std::string_view cp936) {
  std::wstring text;
  for (std::size_t i = 0; i < cp936.size();) {
    const auto b = static_cast<unsigned char>(cp936[i]);
    if (b < 0x80) {
      text += static_cast<wchar_t>(b);
      ++i;
      continue;
    }
    if (LeadByte(b) && i + 1 < cp936.size()) {
      if (wchar_t c = DecodeOne(cp936.data() + i, 2)) {
        text += c;
        i += 2;
        continue;
      }
    }
    if (wchar_t c = DecodeOne(cp936.data() + i, 1)) {  // the euro sign, 0x80
      text += c;
      ++i;
      continue;
    }
    text += L'\xFFFD';  // the offending byte alone; what follows is read afresh
    ++i;
  }
  return Narrow(text);
}

}  // namespace tovik
