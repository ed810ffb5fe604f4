#pragma once
// The command line's face of the parameter catalogue: the option of each parameter that has one,
// its check, and its help, so that no command lists parameters by hand.

#include <cstddef>
#include <string>
#include <vector>

#include "batch/Params.h"
#include "cli/Options.h"

namespace tovik::cli {

// The options that give a parameter's value ("--gateway"), in catalogue order.
std::vector<OptionSpec> ParamOptionSpecs();
// The values those options give, each checked by its parameter's codec. Throws UsageError.
Settings SettingsFromOptions(const ParsedOptions& options);
// The help lines of those options.
std::string ParamOptionsHelp();
// Help text that starts at `column`: words wrapped so that no line passes the help's width, each
// further line indented to `indent`. A Chinese character takes two columns.
std::string Wrapped(const std::string& text, std::size_t column, std::size_t indent);
// An option's help text, from the help column on.
inline constexpr std::size_t kHelpColumn = 22;
std::string HelpWrapped(const std::string& text);
// What every parameter is, in catalogue order: "work mode, gateway, ... and firmware version".
std::string ParamDescriptions();

}  // namespace tovik::cli
