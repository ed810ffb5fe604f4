#pragma once
// The program holds text as UTF-8; the window's calls take UTF-16. These convert at that edge.

#include <string>
#include <string_view>

namespace tovik {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// Line breaks as an edit control shows them ("\r\n") and as the models keep them ("\n").
std::wstring WithCrLf(std::string_view utf8);
std::string WithoutCr(std::wstring_view wide);

}  // namespace tovik
