#pragma once
// The window's serial port: the core's port with the setup dialog the window gives it. The dialog
// is the window's; the port only hears the operator's choices.

#include <memory>
#include <string>

#include "app/widgets/Dialogs.h"
#include "transport/ComPort.h"

namespace tovik {

class TWindowComPort : public TComPort {
 public:
  TWindowComPort(std::string name, Dialogs& dialogs, std::unique_ptr<SerialDevice> device);

  // The modal setup dialog with the ports the system lists (a device path may be typed). It
  // proposes the port last chosen, or the first listed port while none has been. OK applies the
  // choices, also to an open port (another port name reopens it); Cancel keeps the settings. Throws
  // when the system lists no port and the operator named none (cancelled or left it empty): the
  // computer has no serial port.
  void ShowSetupDialog();

 private:
  Dialogs& dialogs_;
};

}  // namespace tovik
