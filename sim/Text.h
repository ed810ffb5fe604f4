#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovik::sim {

// Bytes as one log-safe line: printable ASCII stays, \r \n \t \\ \" are escaped, every other byte
// becomes \xHH. So a log line never breaks, whatever a peer sends.
std::string EscapeBytes(std::string_view bytes);

// Bytes as a JSON string literal (quotes included). Module texts are CP936; where the bytes decode
// as CP936 the literal holds the decoded characters, otherwise each byte above 0x7f is written as
// its Latin-1 code point, so the dump is always valid JSON.
std::string JsonString(std::string_view bytes);

// Lowercase hexadecimal of every byte, no separators.
std::string Hex(std::string_view bytes);

// UTF-8 text (as shells and tests hold it) in CP936, as a module stores a device name; nullopt when
// a character has no CP936 form.
std::optional<std::string> Cp936FromUtf8(std::string_view utf8);

}  // namespace tovik::sim
