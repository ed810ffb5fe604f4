#pragma once
// Dialogs for tests: every box is recorded with its text, caption, buttons and icon and answered at
// once, unless a test installs a hook that runs while the box is "open" (for example letting
// virtual time pass, so that replies arriving during a modal box are interpreted as they would be).

#include <functional>
#include <string>
#include <vector>

#include "app/widgets/Dialogs.h"

namespace tovik {

class RecordingDialogs : public Dialogs {
 public:
  BoxAnswer MessageBox(const MessageBoxRequest& request) override;
  bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) override;

  std::vector<MessageBoxRequest> boxes;
  // Runs while a box is open; its depth is 1 for an outermost box.
  std::function<void(const MessageBoxRequest&, int depth)> whileOpen;
  BoxAnswer answer = BoxAnswer::Ok;
  int maxDepth = 0;

  // The serial setup dialog: the hook may edit the settings; returns OK unless it says otherwise.
  // Without a hook the dialog is cancelled. `setupError` set: the dialog throws it (no serial
  // port).
  std::function<bool(SerialSettings&, const std::vector<std::string>&)> onSerialSetup;
  std::string setupError;
  int serialSetups = 0;

  // Texts of all boxes shown so far.
  std::vector<std::string> Texts() const;

 private:
  int depth_ = 0;
};

}  // namespace tovik
