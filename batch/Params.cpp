#include "batch/Params.h"

#include <filesystem>

#include "batch/PlanChecks.h"
#include "batch/Values.h"
#include "platform/Encoding.h"
#include "platform/IniFile.h"
#include "platform/Posix.h"
#include "platform/Texts.h"

namespace tovik {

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
  if (!value) value = ParamValue{};
  RowOf(param).codec->Put(*value, given);
}

}  // namespace

void Settings::Put(Param param, const ParamValue& value) {
  PutOver(values, param, value);
}

void Settings::Overlay(const Settings& later) {
  for (const auto& row : Catalogue()) {
    if (const auto& value = later[row.id]) Put(row.id, *value);
  }
}

bool Settings::Empty() const {
  for (const auto& value : values) {
    if (value) return false;
  }
  return true;
}

void Settings::Filter(const std::function<bool(Param)>& keep) {
  for (const auto& row : Catalogue()) {
    if (!keep(row.id)) values[static_cast<std::size_t>(row.id)].reset();
  }
}

ModuleValues Asked(const ModuleValues& held, const Settings& s) {
  ModuleValues asked = held;
  for (const auto& row : Catalogue()) {
    if (const auto& value = s[row.id]) PutOver(asked, row.id, *value);
  }
  return asked;
}

std::optional<std::string> ArgumentOf(Param param, const ModuleValues& values, Message& why) {
  const ParamRow& row = RowOf(param);
  const auto& value = values[static_cast<std::size_t>(param)];
  if (!value) {
    why = Message("value.not_reported", {{"field", row.jsonKey}});
    return std::nullopt;
  }
  return row.codec->Argument(row, *value, why);
}

namespace {

// Why `path` cannot serve as a configuration file, or nothing when it is a regular file (a link to
// one counts as one).
std::optional<Message> NotAFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(FilePath(path), error);
  switch (status.type()) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::not_found:
      return Message("file.missing");
    case fs::file_type::directory:
      return Message("file.folder");
    case fs::file_type::character:
    case fs::file_type::block:
      return Message("file.device");
    case fs::file_type::fifo:
      return Message("file.pipe");
    case fs::file_type::socket:
      return Message("file.socket");
    default:
      return error ? Message::Literal(error.message()) : Message("file.not_regular");
  }
}

// A CFG.ini key's value, checked like the matching option: a list index within the list, or a
// text the option would take (kept as the window wrote it).
ParamValue ConfigValue(const ParamRow& row, const ControlRow& control, const std::string& name,
                       const std::string& text) {
  const auto list = PartList(row, control.part);
  ParamValue value;
  if (!list.empty()) {
    // The window stores a list's choice by its number in the list, not by the name it shows.
    const int last = static_cast<int>(list.size()) - 1;
    if (NumberRefusal(name, text, 0, last)) {
      std::string numbered;
      for (int i = 0; i <= last; ++i) {
        numbered += (i ? ", " : "") + std::to_string(i) + " " + list[static_cast<std::size_t>(i)];
      }
      throw UsageError(Message(
          "cli.config.list_index",
          {{"key", name}, {"last", std::to_string(last)}, {"list", numbered}, {"text", text}}));
    }
    PutPartIndex(row, control.part, std::stoi(text), value);
    return value;
  }
  Message why;
  if (!row.codec->Parse(name, text, Given::Option, why)) throw UsageError(why);
  value.text = text;
  return value;
}

}  // namespace

Settings ReadConfigFile(const std::string& path) {
  if (auto why = NotAFile(path)) {
    throw UsageError(Message("cli.config.not_a_file", {{"why", *why}, {"path", path}}));
  }
  Settings s;
  try {
    // The file is read once for all keys.
    const IniSection stored = IniFile(path).ReadSection("CFG");
    const std::string where = path + ": ";
    // The keys as the window writes them, in its order; a list's key holds the list index.
    for (const auto& row : Catalogue()) {
      if (!row.oneKey) continue;
      for (const ControlRow& control : row.controls) {
        if (!control.configKey) continue;
        const auto bytes = stored.Find(control.configKey);
        if (!bytes) continue;
        const std::string text = Cp936ToUtf8(*bytes);
        // No value the window writes is this long; a longer one is quoted short.
        CheckCellLength(path, control.configKey, text);
        s.Put(row.id, ConfigValue(row, control, where + control.configKey, text));
      }
    }
    if (s.Empty()) throw UsageError(tovik::Text("cli.config.no_section", {{"path", path}}));
  } catch (const IniFileError& e) {
    throw UsageError(
        tovik::Text("cli.config.cannot_read", {{"path", e.Path()}, {"reason", e.Reason()}}));
  }
  return s;
}

std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module) {
  std::vector<Difference> differences;
  for (const auto& row : Catalogue()) {
    if (!row.oneKey) continue;
    if (asked[row.id] != module[row.id]) {
      differences.push_back({FieldName(row), asked[row.id], module[row.id]});
    }
  }
  return differences;
}

std::vector<Param> Changed(const ModuleValues& held, const ModuleValues& asked) {
  const ModuleParams now = Format(held), wanted = Format(asked);
  std::vector<Param> changed;
  for (const auto& row : Catalogue()) {
    if (row.oneKey && now[row.id] != wanted[row.id]) changed.push_back(row.id);
  }
  return changed;
}

}  // namespace tovik
