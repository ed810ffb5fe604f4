#pragma once
// The event loop of the program on Qt's own loop (QtCore only): one-shot timers are QTimers, fd
// watches are QSocketNotifiers, and every callback runs through Dispatch so that an exception ends
// that callback and is shown instead of unwinding through Qt's loop.

#include <QObject>
#include <map>

#include "platform/EventLoop.h"

class QTimer;
class QSocketNotifier;

namespace tovik {

class QtLoop : public EventLoop {
 public:
  QtLoop();
  ~QtLoop() override;
  QtLoop(const QtLoop&) = delete;
  QtLoop& operator=(const QtLoop&) = delete;

  std::int64_t NowMs() const override;
  Handle After(int delayMs, Callback cb) override;
  void Cancel(Handle handle) override;
  Handle WatchReadable(int fd, Callback cb) override;
  void Unwatch(Handle handle) override;
  // Sleeps on the GUI thread: the module protocol needs a quiet line between some commands, and
  // nothing, not even a repaint, may run meanwhile.
  void Pause(int ms) override;
  void Quit() override;

 private:
  void FireTimer(Handle handle);
  void FireWatch(Handle handle);

  QObject owner_;  // parent of every timer and notifier, so they go with the loop
  Handle next_ = 1;
  std::map<Handle, std::pair<QTimer*, Callback>> timers_;
  std::map<Handle, std::pair<QSocketNotifier*, Callback>> watches_;
};

}  // namespace tovik
