#pragma once
// The serial port component asks for dialogs; the command line has none. Its port settings come
// from the command line, so a setup dialog is never wanted and a box never shown: should one be
// asked for all the same, it is written to standard error and answered at once.

#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace tovik::cli {

class CliDialogs : public Dialogs {
 public:
  BoxAnswer MessageBox(const MessageBoxRequest& request) override;
  bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) override;
};

}  // namespace tovik::cli
