// The parameter set kept in CFG.ini next to the executable (or, for an installed program or where
// the program's folder cannot be written, in the user's configuration folder): saved and restored
// only by the two commands of the File menu, each of which logs one line naming the file.

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/ParamControls.h"
#include "app/Umain.h"
#include "batch/PlanChecks.h"
#include "platform/Encoding.h"
#include "platform/HostFacts.h"
#include "platform/IniFile.h"
#include "platform/Posix.h"
#include "platform/Texts.h"

namespace tovik {

namespace {

constexpr const char* kSection = "CFG";
constexpr const char* kFileName = "CFG.ini";

// Looked up again for every key, so the file is always the one of the running program, whatever
// the current folder; saving and restoring decide the place by the same rule.
IniFile ConfigFile() {
  return IniFile(Host().ConfigFolder() + kFileName);
}

// Calls `each(key, box, edit)` for every CFG.ini key in the file's order, with the control that
// keeps it: a combo box (kept as its list index) or an edit box (kept as its text).
template <class Each>
void ForEachConfigKey(TFrmMain& form, Each each) {
  for (const auto& row : Catalogue()) {
    for (const ControlRow& control : row.controls) {
      if (!control.configKey) continue;
      each(std::string(control.configKey), ControlNamed<TComboBox>(form, control.control),
           ControlNamed<TEdit>(form, control.control));
    }
  }
}

// The log lines after a save or a restore: the operator learns whether it worked and where the
// file is.
std::string SavedLine(const std::string& path) {
  return Text("config.saved", {{"path", path}});
}
std::string NotSavedLine(const std::string& path, const std::string& why) {
  return Text("config.not_saved", {{"path", path}, {"why", why}});
}
std::string RestoredLine(const std::string& path) {
  return Text("config.restored", {{"path", path}});
}
std::string NoFileLine(const std::string& path) {
  return Text("config.no_file", {{"path", path}});
}

// A whole decimal integer with an optional sign, nothing around it; nullopt otherwise.
std::optional<int> ParseListIndex(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// A key's value as the window takes it: "0" when the key is missing.
std::string ValueIn(const IniSection& stored, const std::string& key) {
  const auto value = stored.Find(key);
  return value ? Cp936ToUtf8(*value) : "0";
}

}  // namespace

std::string TMYCLASS::ReadConfigValue(const std::string& key) const {
  return ValueIn(ConfigFile().ReadSection(kSection), key);
}

void TMYCLASS::WriteConfigValue(const std::string& key, const std::string& value) const {
  const IniFile file = ConfigFile();
  const auto bytes = Utf8ToCp936(value);
  if (!bytes) {
    throw IniFileError(file.Path(), Text("config.not_encodable", {{"key", key}}));
  }
  file.WriteString(kSection, key, *bytes);
}

void TFrmMain::N10Click() {
  RestoreConfig();
}

void TFrmMain::N11Click() {
  SaveConfig();
}

void TFrmMain::SaveConfig() {
  try {
    ForEachConfigKey(*this, [this](const std::string& key, TComboBox* box, TEdit* edit) {
      MyClass.WriteConfigValue(key, box ? std::to_string(box->ItemIndex()) : edit->Text());
    });
  } catch (const IniFileError& e) {
    // The keys written so far stay; the file holds no half-written key.
    LogInfo(NotSavedLine(e.Path(), e.Reason()));
    Application.MessageBox(
        Text("config.cannot_write", {{"path", e.Path()}, {"reason", e.Reason()}}),
        Text("box.notice"), BoxButtons::Ok, BoxIcon::Error);
    return;
  }
  LogInfo(SavedLine(ConfigFile().Path()));
}

void TFrmMain::RestoreConfig() {
  // With the focus elsewhere no box being filled holds highlighted text, so each box is left
  // showing exactly its entry's text.
  FocusControl(MemoInfo);
  const std::string path = ConfigFile().Path();
  std::error_code ignored;
  const bool present = std::filesystem::exists(FilePath(path), ignored);
  // Read once for all keys; a file that is no regular file or is far too large ends the restore
  // here, through the layer's dispatch, before any box changes.
  const IniSection stored = ConfigFile().ReadSection(kSection);
  ForEachConfigKey(*this, [&stored](const std::string& key, TComboBox* box, TEdit* edit) {
    const std::string value = ValueIn(stored, key);
    if (edit) {
      edit->SetText(value);
      return;
    }
    const auto index = ParseListIndex(value);
    if (!index) {
      // Ends the restore here; the layer's dispatch shows this to the operator, and the boxes
      // filled before keep their new values.
      throw std::runtime_error(
          Text("config.not_integer",
               {{"path", ConfigFile().Path()}, {"key", key}, {"value", Text(QuoteCell(value))}}));
    }
    // An index outside the list (a hand-edited 99, say) chooses nothing and leaves the box empty,
    // just as a stored -1 does: the operator sees at once that this value was not restored.
    box->SetItemIndex(*index);
  });
  LogInfo(present ? RestoredLine(path) : NoFileLine(path));
}

}  // namespace tovik
