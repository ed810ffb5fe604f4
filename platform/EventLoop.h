#pragma once
// The event-loop interface the core runs on: one-shot timers, watches on readable file descriptors,
// blocking pauses and the guarded dispatch of handlers. The Qt window runs it on Qt's loop
// (app/gui/qt), the tests on a virtual clock (platform/virtual), so nothing in the core sleeps or
// waits on real time by itself.

#include <cstdint>
#include <functional>
#include <string>

namespace tovik {

class EventLoop {
 public:
  using Callback = std::function<void()>;
  using Handle = std::uint64_t;
  using ExceptionDisplay = std::function<void(const std::string& what)>;

  virtual ~EventLoop() = default;

  // Monotonic time in milliseconds; its origin is arbitrary.
  virtual std::int64_t NowMs() const = 0;

  // Runs `cb` once, `delayMs` from now (0: at the next turn of the loop). Cancelling an unknown or
  // already fired handle does nothing.
  virtual Handle After(int delayMs, Callback cb) = 0;
  virtual void Cancel(Handle handle) = 0;

  // Runs `cb` whenever `fd` is readable, until unwatched.
  virtual Handle WatchReadable(int fd, Callback cb) = 0;
  virtual void Unwatch(Handle handle) = 0;

  // Blocks the thread for `ms`: nothing at all is dispatched meanwhile (the module protocol relies
  // on these pauses between commands). Timers that fall due during the pause fire afterwards.
  virtual void Pause(int ms) = 0;

  // Ends the outermost run of the loop (the application's end).
  virtual void Quit() = 0;

  // Runs `fn` the way the loop runs every handler: an exception ends `fn` and goes to the exception
  // display instead of propagating through the loop.
  void Dispatch(const Callback& fn);

  void SetExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }

 private:
  ExceptionDisplay display_;
};

}  // namespace tovik
