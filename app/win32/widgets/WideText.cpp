/*
 * Converts between the models' "\n" line breaks and an edit control's "\r\n" on the way between
 * UTF-8 and UTF-16.
 */
#include "app/win32/widgets/WideText.h"

namespace tovik {

std::wstring WithCrLf(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  std::wstring shown;
  shown.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    if (c == L'\n') shown += L'\r';
    shown += c;
  }
  return shown;
}

std::string WithoutCr(std::wstring_view wide) {
  std::wstring kept;
  kept.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // Only a "\r" directly before "\n" is dropped, so "a\r\r\nb" comes back as "a\rb".
    if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
    kept += wide[i];
  }
  return Narrow(kept);
}

}  // namespace tovik
