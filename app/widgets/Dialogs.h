#pragma once
// Modal dialogs behind an interface: the Qt implementation shows real boxes (its nested loop keeps
// timers and sockets running), the test implementation records them and may let virtual time run
// while a box is "open".

#include <string>
#include <vector>

#include "platform/SerialSettings.h"

// Windows' headers make MessageBox a macro for MessageBoxW; wherever they came first, the
// interface's own MessageBox keeps its name.
#undef MessageBox

namespace tovik {

enum class BoxButtons { Ok, OkCancel };
enum class BoxIcon { None, Stop, Error, Warning, Information };
enum class BoxAnswer { Ok, Cancel };

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  BoxButtons buttons = BoxButtons::Ok;
  BoxIcon icon = BoxIcon::None;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows a modal message box and returns the button pressed.
  virtual BoxAnswer MessageBox(const MessageBoxRequest& request) = 0;

  // The serial port's setup dialog: the operator may change every setting; returns true for OK (the
  // settings are then updated), false for Cancel. `ports` are the ports the system lists; the
  // dialog also accepts a typed device path.
  virtual bool SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) = 0;
};

}  // namespace tovik
