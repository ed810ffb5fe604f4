/*
 * Formats a module's held values into text for each parameter, builds the Settings a user asks for
 * from options and from a CFG.ini, and compares what was asked with what a module reports. Every
 * loop walks Catalogue() and indexes a ModuleValues or Settings slot by the row's id, so catalogue
 * order decides the order of every list and text built here. Given values are laid over held ones
 * part by part through each row's codec (PutOver), so a setting may change only some parts of a
 * parameter. Compare and Changed look only at rows the one-key write stores (oneKey).
 */
#include "cli/Params.h"

#include <algorithm>
#include <filesystem>

#include "cli/Options.h"
#include "platform/Encoding.h"
#include "platform/IniFile.h"

namespace tovik::cli {

// An unread parameter is formatted from an empty ParamValue, so every slot of the result gets the
// codec's text and none is left without one.
ModuleParams Format(const ModuleValues& values) {
  ModuleParams p;
  for (const auto& row : Catalogue()) {
    const auto& value = values[static_cast<std::size_t>(row.id)];
    p.text[static_cast<std::size_t>(row.id)] = row.codec->Text(value ? *value : ParamValue{});
  }
  return p;
}

namespace {

// Puts `given` over the value held for the parameter, part by part.
void PutOver(ModuleValues& values, Param param, const ParamValue& given) {
  auto& value = values[static_cast<std::size_t>(param)];
  // A slot never read is started empty before the codec lays `given` over it; the codec's Put
  // decides which parts of `given` replace the held ones.
  if (!value) value = ParamValue{};
  RowOf(param).codec->Put(*value, given);
}

}  // namespace

void Settings::Put(Param param, const ParamValue& value) {
  // A second Put for the same parameter is laid over the first by the codec rather than replacing
  // it whole.
  PutOver(values, param, value);
}

void Settings::Overlay(const Settings& later) {
  for (const auto& row : Catalogue()) {
    // Only slots that `later` has set are laid over; the slots it leaves unset keep this one's
    // values.
    if (const auto& value = later[row.id]) Put(row.id, *value);
  }
}

bool Settings::Empty() const {
  // ReadConfigFile relies on this to refuse a file that held none of the window's keys.
  for (const auto& value : values) {
    if (value) return false;
  }
  return true;
}

void Settings::Filter(const std::function<bool(Param)>& keep) {
  for (const auto& row : Catalogue()) {
    // Clears every slot that `keep` rejects and leaves kept slots as they are.
    if (!keep(row.id)) values[static_cast<std::size_t>(row.id)].reset();
  }
}

ModuleValues Asked(const ModuleValues& held, const Settings& s) {
  // Starts from the held values so that unset settings keep what the module held, then lays each
  // given value over its slot.
  ModuleValues asked = held;
  for (const auto& row : Catalogue()) {
    if (const auto& value = s[row.id]) PutOver(asked, row.id, *value);
  }
  return asked;
}

std::vector<OptionSpec> ParamOptionSpecs() {
  std::vector<OptionSpec> specs;
  for (const auto& row : Catalogue()) {
    // Rows without an option name get no spec, so the specs follow catalogue order with gaps.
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
    // The first option whose text its codec rejects ends the parse with the codec's reason, and
    // later options are not checked.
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
    // Each byte is counted by its role in UTF-8: an ASCII byte or a lead byte of 0xF0 and up
    // counts 1, a three-byte lead 2, a two-byte lead 1, and continuation bytes (0x80 to 0xBF)
    // nothing. For example "IP 地址" counts 3 + 2 + 2 = 7.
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
  // `used` is the column the current line has reached: `column` on the first line, `indent` on
  // each later one.
  std::size_t used = column;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    auto end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A word that would pass column 91 together with its leading blank starts a new line; a word
    // on an empty line is always placed, so a word wider than the width stays whole. For example,
    // with 85 columns used, a 6-column word gives 85 + 1 + 6 = 92 and moves to a new line, which
    // then reaches 22 + 6 = 28 at indent 22.
    if (!line.empty() && used + 1 + Columns(word) > kWidth) {
      wrapped += line + "\n" + std::string(indent, ' ');
      line.clear();
      used = indent;
    }
    // The blank before a word counts only when the line already holds a word.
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
    // The first row takes no separator, the last " and ", the others ", "; two rows give "a and
    // b", and a single row gives its description alone.
    text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::string(rows[i].what);
  }
  return text;
}

std::string ParamOptionsHelp() {
  std::string help;
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    std::string left = std::string("  --") + row.option + " " + row.optionArg;
    // Pads the option and its argument to the help column, or by one blank when they already reach
    // it, so a gap always separates them from the help text.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    help += left + HelpWrapped(row.optionHelp) + "\n";
  }
  return help;
}

std::optional<std::string> ArgumentOf(Param param, const ModuleValues& values, std::string& why) {
  const ParamRow& row = RowOf(param);
  const auto& value = values[static_cast<std::size_t>(param)];
  // A parameter the module did not report cannot be written back as it stands; the caller gets a
  // reason naming the JSON key instead of an argument.
  if (!value) {
    why = std::string(row.jsonKey) + ": the module did not report it; give a value to write";
    return std::nullopt;
  }
  return row.codec->Argument(row, *value, why);
}

namespace {

// Why `path` cannot serve as a configuration file, or nothing when it is a regular file (a link to
// one counts as one).
std::optional<std::string> NotAFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code form does not throw; a type it cannot tell reaches the default case, which
  // gives the error's message when there is one.
  const fs::file_status status = fs::status(path, error);
  switch (status.type()) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::not_found:
      return "no such file";
    case fs::file_type::directory:
      return "a folder, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device, not a file";
    case fs::file_type::fifo:
      return "a pipe, not a file";
    case fs::file_type::socket:
      return "a socket, not a file";
    default:
      return error ? error.message() : std::string("not a regular file");
  }
}

// A CFG.ini key's value, checked like the matching option: a list index within the list, or a
// text the option would take (kept as the window wrote it).
ParamValue ConfigValue(const ParamRow& row, const ControlRow& control, const std::string& name,
                       const std::string& text) {
  const auto list = PartList(row, control.part);
  ParamValue value;
  // A part that has a list takes the key's text as an index from 0 to the list's size minus 1: for
  // a list of 5 entries "4" passes and "5" is refused by CheckNumber.
  if (!list.empty()) {
    PutPartIndex(row, control.part, CheckNumber(name, text, 0, static_cast<int>(list.size()) - 1),
                 value);
    return value;
  }
  std::string why;
  // Any other part is parsed by the codec only to find a reason to refuse it; the parsed value is
  // dropped, and the raw text is kept in value.text.
  if (!row.codec->Parse(name, text, Given::Option, why)) throw UsageError(why);
  value.text = text;
  return value;
}

}  // namespace

Settings ReadConfigFile(const std::string& path) {
  // The path is checked before IniFile opens it, so a folder, device or missing file is refused
  // with its kind named in the message.
  if (auto why = NotAFile(path)) throw UsageError("--config: " + *why + ": " + path);
  IniFile file(path);
  Settings s;
  try {
    const std::string where = path + ": ";
    // The keys as the window writes them, in its order; a list's key holds the list index.
    for (const auto& row : Catalogue()) {
      // Only parameters the one-key write stores are read, and only through controls that have a
      // CFG.ini key; a parameter whose key is absent stays unset.
      if (!row.oneKey) continue;
      for (const ControlRow& control : row.controls) {
        if (!control.configKey) continue;
        const auto bytes = file.ReadString("CFG", control.configKey);
        if (!bytes) continue;
        // The file's bytes are converted from CP936 to UTF-8 before the check; `where` puts the
        // file path and key into any error.
        s.Put(row.id, ConfigValue(row, control, where + control.configKey, Cp936ToUtf8(*bytes)));
      }
    }
    // A readable file with none of the keys is refused, so an empty Settings never leaves this
    // function.
    if (s.Empty()) throw UsageError(path + ": no [CFG] section with the window's keys");
  } catch (const IniFileError& e) {
    // Only IniFile's errors are turned into a usage error here; a UsageError thrown by the checks
    // passes through as it was.
    throw UsageError("cannot read " + e.Path() + ": " + e.Reason());
  }
  return s;
}

std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module) {
  std::vector<Difference> differences;
  for (const auto& row : Catalogue()) {
    if (!row.oneKey) continue;
    // The comparison is on formatted text, so two values that format alike count as equal.
    if (asked[row.id] != module[row.id]) {
      differences.push_back({FieldName(row), asked[row.id], module[row.id]});
    }
  }
  return differences;
}

std::vector<Param> Changed(const ModuleValues& held, const ModuleValues& asked) {
  // Both sides are formatted first, so a parameter counts as changed only when its text differs;
  // rows outside the one-key write are never listed.
  const ModuleParams now = Format(held), wanted = Format(asked);
  std::vector<Param> changed;
  for (const auto& row : Catalogue()) {
    if (row.oneKey && now[row.id] != wanted[row.id]) changed.push_back(row.id);
  }
  return changed;
}

}  // namespace tovik::cli
