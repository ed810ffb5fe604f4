#pragma once
// Text that came from a module (device names, module addresses, values) or from a file, made safe
// for a terminal. A module can hold any bytes: a line feed would forge an output line, an escape
// sequence would change the terminal, a NUL would cut the line short. Qt-free.

#include <string>
#include <string_view>

namespace tovik {

// UTF-8 text as one printable line: the backslash becomes "\\", line feed, carriage return and tab
// "\n", "\r" and "\t", and every other byte of a control character (C0, DEL, C1) or of a sequence
// that is not UTF-8 "\xHH". Every other character stays as it is, so Chinese text reads as usual.
std::string EscapeControls(std::string_view text);

// A text of the program's own that names a path or a device (a note, a serial port): escaped as
// above, but a backslash stays one, so "C:\Users\plan.csv" or "\\.\COM5" reads as Windows writes
// it. For text where the escapes must read back unambiguously (a module's values), EscapeControls.
std::string EscapeControlsKeepingBackslashes(std::string_view text);

// The text EscapeControls gave `escaped` back: "\\", "\n", "\r", "\t" and "\xHH" become their
// bytes again; a backslash before anything else stays as it is.
std::string UnescapeControls(std::string_view escaped);

// Whether `text` is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view text);
// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0 when there is
// none (an empty text, a stray byte, an overlong form, a surrogate, a code point past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace tovik
