#pragma once
// Modal dialogs on Qt Widgets: message boxes on QMessageBox and the serial port's setup dialog.
//
// Test hook: when the environment variable TOVIK_DIALOG_LOG names a file, no dialog is shown. Each
// message box is appended to that file as one line "caption<TAB>text" (line breaks inside the text
// written as "\n") and answered OK at once; the serial setup dialog is logged as
// "<serial setup><TAB>port" and answered OK with the settings unchanged. End-to-end tests run the
// real program offscreen this way and read what the operator would have seen.

#include <QString>

#include "app/widgets/Dialogs.h"

namespace tovik {

class QtDialogs : public Dialogs {
 public:
  QtDialogs();
  BoxAnswer MessageBox(const MessageBoxRequest& request) override;
  bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) override;

 private:
  void AppendToLog(const std::string& caption, const std::string& text) const;
  QString logPath_;
};

}  // namespace tovik
