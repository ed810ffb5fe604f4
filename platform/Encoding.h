#pragma once
// The program holds text as UTF-8. The module's wire and CFG.ini carry CP936 (GBK) bytes; these
// convert at those two boundaries.

#include <optional>
#include <string>
#include <string_view>

namespace tovik {

// CP936 bytes of a UTF-8 text; nullopt when a character has no CP936 form (or the text is not
// UTF-8).
std::optional<std::string> Utf8ToCp936(std::string_view utf8);
// UTF-8 text of CP936 bytes; a byte sequence that is not CP936 becomes U+FFFD, never an error.
std::string Cp936ToUtf8(std::string_view cp936);

}  // namespace tovik
