#include "cli/CliDialogs.h"

#include <cstdio>
#include <stdexcept>

namespace tovik::cli {

BoxAnswer CliDialogs::MessageBox(const MessageBoxRequest& request) {
  boxes_.push_back(request.text);
  std::string line = "tovik-cli: " + request.caption + " " + request.text + "\n";
  std::fputs(line.c_str(), stderr);
  return BoxAnswer::Ok;
}

void CliDialogs::SetSerialPort(std::string device, int baudRate) {
  device_ = std::move(device);
  baudRate_ = baudRate;
}

bool CliDialogs::SerialSetup(SerialSettings& settings, const std::vector<std::string>&) {
  if (switching_) {
    settings.port = device_;
    settings.baudRate = baudRate_;
    followAttempts_ = 0;
    return true;
  }
  // The window asks again until the port runs at the module's new rate; a rate the port cannot
  // take would ask forever, so the third refusal in a row ends the chain instead.
  if (!followRate_ || ++followAttempts_ > 3) {
    throw std::runtime_error("the serial port cannot follow the module's new baud rate");
  }
  settings.baudRate = followRate_();
  baudRate_ = settings.baudRate;
  return true;
}

}  // namespace tovik::cli
