/*
 * ParseOptions walks the arguments left to right, matching each one against the command's specs
 * and storing its values by name in ParsedOptions. Every problem it finds is thrown as a
 * UsageError.
 */
#include "cli/Options.h"
#include "platform/Texts.h"

#include <algorithm>

namespace tovik::cli {

const std::vector<std::string>& ParsedOptions::All(const std::string& name) const {
  static const std::vector<std::string> none;
  auto it = values_.find(name);
  return it == values_.end() ? none : it->second;
}

std::optional<std::string> ParsedOptions::Get(const std::string& name) const {
  auto it = values_.find(name);
  // The last value given wins. A flag holds one empty string, so Get on a flag that was used
  // returns "" rather than nullopt.
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

ParsedOptions ParseOptions(const std::vector<std::string>& args,
                           const std::vector<OptionSpec>& specs) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only "--" arguments are split, at the first "=": "--only=a=b" gives the name "--only" and
    // the value "a=b".
    if (name.rfind("--", 0) == 0) {
      if (auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    if (name == "-h") name = "--help";
    auto spec = std::find_if(specs.begin(), specs.end(),
                             [&](const OptionSpec& s) { return s.name == name; });
    if (spec == specs.end()) {
      throw UsageError(name.rfind("-", 0) == 0
                           ? Message("cli.option.unknown", {{"option", name}})
                           : Message("cli.option.unexpected", {{"argument", name}}));
    }
    if (!spec->repeatable && parsed.Has(name)) {
      throw UsageError(Message("cli.option.twice", {{"option", name}}));
    }
    if (!spec->takesValue) {
      if (inlineValue) throw UsageError(Message("cli.option.no_value", {{"option", name}}));
      parsed.Add(name, {});
      continue;
    }
    if (inlineValue) {
      parsed.Add(name, *inlineValue);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even when it starts with "-", so "--plan --json"
      // stores "--json" as the plan.
      parsed.Add(name, args[++i]);
    } else {
      throw UsageError(Message("cli.option.needs_value", {{"option", name}}));
    }
  }
  return parsed;
}

}  // namespace tovik::cli
