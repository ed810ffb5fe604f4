#pragma once
// Line breaks as an edit control shows them ("\r\n") and as the models keep them ("\n"), converted
// with the text between UTF-8 and UTF-16 (platform/win32/Wide.h).

#include <string>
#include <string_view>

#include "platform/win32/Wide.h"

namespace tovik {

std::wstring WithCrLf(std::string_view utf8);
std::string WithoutCr(std::wstring_view wide);

}  // namespace tovik
