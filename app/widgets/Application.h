#pragma once
// The application object of the window: its loop, its dialogs, its title, and the modal message
// boxes every handler shows.

#include <functional>
#include <string>

#include "app/widgets/Dialogs.h"
#include "platform/EventLoop.h"

// windows.h names MessageBoxW "MessageBox" by a macro; a file that holds both uses ::MessageBoxW.
#undef MessageBox

namespace tovik {

class TApplication {
 public:
  // A box shown while this many are open already is not opened: the loop keeps running inside every
  // box, so a stream of datagrams that each draw a box would otherwise nest boxes until the stack
  // runs out.
  static constexpr int kMaxOpenBoxes = 4;

  TApplication(EventLoop& loop, Dialogs& dialogs);

  EventLoop& Loop() { return loop_; }
  Dialogs& DialogsImpl() { return dialogs_; }

  void SetTitle(std::string title) { title_ = std::move(title); }

  // Shows a modal box; beyond kMaxOpenBoxes nested boxes the request goes to the overflow sink
  // (the window writes it to its memo) and Ok is returned.
  BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                       BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None);
  void SetBoxOverflow(std::function<void(const MessageBoxRequest&)> sink) {
    overflow_ = std::move(sink);
  }
  int OpenBoxes() const { return openBoxes_; }

  // The default exception display: a box with the exception's text.
  void ShowException(const std::string& what);

  // Ends the message loop.
  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  EventLoop& loop_;
  Dialogs& dialogs_;
  std::string title_;
  int openBoxes_ = 0;
  bool terminated_ = false;
  std::function<void(const MessageBoxRequest&)> overflow_;
};

}  // namespace tovik
