#pragma once
// The checks of every value a user can give (an option, a plan's cell, a CFG.ini key). Everything
// here is refused before a socket is bound or a port opened, so a typo never sends a half-checked
// value to a module.

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Escape.h"
#include "platform/Texts.h"

namespace tovik {

// A value (on a command line, in a plan or a configuration file) that cannot be used; the message
// says what to change. The values it quotes may
// come from a file and hold any byte, so the message is kept escaped: a NUL cannot cut it short and
// a line break cannot forge a line.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(EscapeControls(message)) {}
  // A refusal by id, worded in the operator's language.
  explicit UsageError(const Message& message) : UsageError(Text(message)) {}
};

// Value checks of what is no parameter (a parameter's value is checked by its codec in the
// catalogue). Each returns the value, or throws UsageError naming `option`.
std::string CheckIPv4(const std::string& option, const std::string& text);
int CheckNumber(const std::string& option, const std::string& text, int min, int max);
// A rate of the module's baud list (the window's list, 110 to 460800), as text.
std::string CheckBaud(const std::string& option, const std::string& text);

// A module address written with dashes, as Windows prints one ("4e-17-00-00-02-13"), with colons
// as the search lists it; any other text as it is.
std::string MacWithColons(std::string text);
// Whether two module address texts name one module: any letter case, dashes or colons.
bool SameModuleAddress(const std::string& a, const std::string& b);

// The text with ASCII letters in lower case (options and field names are matched that way).
std::string Lower(std::string text);

// The window's lists, for completion.
const std::vector<std::string>& ModelNames();
const std::vector<std::string>& BaudRates();

}  // namespace tovik
