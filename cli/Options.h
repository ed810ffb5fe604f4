#pragma once
// The command line of tovik-cli: a small option parser and the checks of every value a user can
// give. Everything here is refused before the program binds a socket or opens a port, so a typo
// never sends a half-checked value to a module. Qt-free.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Escape.h"

namespace tovik::cli {

// A command line that cannot be used; the message says what to change. The values it quotes may
// come from a file and hold any byte, so the message is kept escaped: a NUL cannot cut it short and
// a line break cannot forge a line.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(EscapeControls(message)) {}
};

struct OptionSpec {
  std::string name;  // "--mac"
  bool takesValue = false;
  bool repeatable = false;
};

// The options of one command, by name; flags hold one empty value per use.
class ParsedOptions {
 public:
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  const std::vector<std::string>& All(const std::string& name) const;
  std::optional<std::string> Get(const std::string& name) const;
  void Add(const std::string& name, std::string value) {
    values_[name].push_back(std::move(value));
  }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

// Parses "--name VALUE", "--name=VALUE" and flags against `specs`. No positional arguments.
ParsedOptions ParseOptions(const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& specs);

// Value checks of the options that are no parameter (a parameter's value is checked by its codec in
// the catalogue). Each returns the value, or throws UsageError naming `option`.
std::string CheckIPv4(const std::string& option, const std::string& text);
int CheckNumber(const std::string& option, const std::string& text, int min, int max);
// A rate of the module's baud list (the window's list, 110 to 460800), as text.
std::string CheckBaud(const std::string& option, const std::string& text);

// The text with ASCII letters in lower case (options and field names are matched that way).
std::string Lower(std::string text);

}  // namespace tovik::cli
