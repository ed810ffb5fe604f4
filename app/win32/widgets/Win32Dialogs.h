#pragma once
// Modal dialogs on the Windows API: message boxes on MessageBoxW and the serial port's setup
// dialog, a dialog box built in memory. Both run the system's modal loop, which keeps dispatching
// the window messages that carry the event loop's timers and socket notices.
//
// Test hook: when the environment variable TOVIK_DIALOG_LOG names a file, no dialog is shown. Each
// message box is appended to that file as one line "caption<TAB>text" (line breaks inside the text
// written as "\n") and answered OK at once; the serial setup dialog is logged as
// "<serial setup><TAB>port" and answered OK with the settings unchanged.

#include <string>

#include "app/widgets/Dialogs.h"
#include "app/win32/widgets/WinApi.h"

namespace tovik {

class Win32Dialogs : public Dialogs {
 public:
  Win32Dialogs();
  BoxAnswer MessageBox(const MessageBoxRequest& request) override;
  bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) override;
  // The window the dialogs belong to: disabled while one is open, whether or not it is active
  // (a box a module's answer raises while the operator works in another program). Without one,
  // the active window.
  void SetOwner(HWND owner) { owner_ = owner; }

 private:
  HWND Owner() const;
  void AppendToLog(const std::string& caption, const std::string& text) const;
  std::wstring logPath_;
  HWND owner_ = nullptr;
};

}  // namespace tovik
