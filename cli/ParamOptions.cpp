#include "cli/ParamOptions.h"

#include <algorithm>

#include "batch/Values.h"

namespace tovik::cli {

std::vector<OptionSpec> ParamOptionSpecs() {
  std::vector<OptionSpec> specs;
  for (const auto& row : Catalogue()) {
    if (row.option) specs.push_back({std::string("--") + row.option, true, false});
  }
  return specs;
}

Settings SettingsFromOptions(const ParsedOptions& options) {
  Settings given;
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    const std::string option = std::string("--") + row.option;
    const auto text = options.Get(option);
    if (!text) continue;
    std::string why;
    const auto value = row.codec->Parse(option, *text, Given::Option, why);
    if (!value) throw UsageError(why);
    given.Put(row.id, *value);
  }
  return given;
}

namespace {

// The columns a text takes on a terminal: a character of three or more UTF-8 bytes (Chinese) two.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (unsigned char c : text) {
    if (c < 0x80 || c >= 0xF0) {
      columns += 1;
    } else if (c >= 0xE0) {
      columns += 2;
    } else if (c >= 0xC0) {
      columns += 1;
    }
  }
  return columns;
}

}  // namespace

std::string Wrapped(const std::string& text, std::size_t column, std::size_t indent) {
  // Lines end by column 91, as the rest of the help does.
  constexpr std::size_t kWidth = 91;
  std::string wrapped, line;
  std::size_t used = column;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    auto end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && used + 1 + Columns(word) > kWidth) {
      wrapped += line + "\n" + std::string(indent, ' ');
      line.clear();
      used = indent;
    }
    used += (line.empty() ? 0 : 1) + Columns(word);
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return wrapped + line;
}

std::string HelpWrapped(const std::string& text) {
  return Wrapped(text, kHelpColumn, kHelpColumn);
}

std::string ParamDescriptions() {
  std::string text;
  const auto rows = Catalogue();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::string(rows[i].what);
  }
  return text;
}

std::string ParamOptionsHelp() {
  std::string help;
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    std::string left = std::string("  --") + row.option + " " + row.optionArg;
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    help += left + HelpWrapped(row.optionHelp) + "\n";
  }
  return help;
}

}  // namespace tovik::cli
