#pragma once
// The window's dialogs without a window: every message box becomes one line on standard error and
// is answered OK at once, and the serial setup dialog chooses what the command line asked for. The
// boxes are also kept, so the runner can tell how a chain ended ("应答超时", "连续3次应答错误",
// ...).

#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace tovik::cli {

class CliDialogs : public Dialogs {
 public:
  BoxAnswer MessageBox(const MessageBoxRequest& request) override;
  bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) override;

  // Texts of every box shown so far.
  const std::vector<std::string>& Boxes() const { return boxes_; }

  // The port the switch to the serial channel opens (device path and rate).
  void SetSerialPort(std::string device, int baudRate);
  // After the module's serial settings changed the port must follow; this gives the rate the
  // window's baud box now holds.
  void SetFollowRate(std::function<int()> rate) { followRate_ = std::move(rate); }
  // While true the setup dialog applies the port and rate given on the command line; otherwise it
  // follows the module's new rate.
  void SetSwitching(bool switching) { switching_ = switching; }
  // Starts a new count of follow attempts (before each write).
  void ResetFollow() { followAttempts_ = 0; }

 private:
  std::vector<std::string> boxes_;
  std::string device_;
  int baudRate_ = 115200;
  bool switching_ = false;
  std::function<int()> followRate_;
  int followAttempts_ = 0;
};

}  // namespace tovik::cli
