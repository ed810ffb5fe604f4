#pragma once
// The program holds text as UTF-8; Windows' own calls take UTF-16.

#include <string>
#include <string_view>

namespace tovik {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace tovik
