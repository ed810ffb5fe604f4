/*
 * Routes every message box through a count of open boxes. The constructor registers ShowException
 * with the loop, so an exception in a dispatched callback becomes an Error box with the current
 * title.
 */
#include "app/widgets/Application.h"

namespace tovik {

TApplication::TApplication(EventLoop& loop, Dialogs& dialogs) : loop_(loop), dialogs_(dialogs) {
  loop_.SetExceptionDisplay([this](const std::string& what) { ShowException(what); });
}

BoxAnswer TApplication::MessageBox(const std::string& text, const std::string& caption,
                                   BoxButtons buttons, BoxIcon icon) {
  MessageBoxRequest request{text, caption, buttons, icon};
  // With four boxes open, a fifth request goes to the overflow sink, or is dropped when none is
  // set, and reads as Ok.
  if (openBoxes_ >= kMaxOpenBoxes) {
    if (overflow_) overflow_(request);
    return BoxAnswer::Ok;
  }
  ++openBoxes_;
  // The guard lowers the count even when the dialog throws.
  struct Closing {
    int& count;
    ~Closing() { --count; }
  } closing{openBoxes_};
  return dialogs_.MessageBox(request);
}

void TApplication::ShowException(const std::string& what) {
  MessageBox(what, title_, BoxButtons::Ok, BoxIcon::Error);
}

void TApplication::Terminate() {
  terminated_ = true;
  loop_.Quit();
}

}  // namespace tovik
