#pragma once
// The command line of tovik-cli: a small option parser; the values are checked by the batch's
// value checks (batch/Values.h).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/Values.h"

namespace tovik::cli {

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

}  // namespace tovik::cli
