#pragma once
// The event loop on a virtual clock. Time moves only when a test says so; every timer falls due at
// an exact virtual millisecond, so a 4000 ms timeout is tested in microseconds and never flakes.
// Real file descriptors can be watched too: they are polled (without waiting) at every step.

#include <cstdint>

#include "platform/EventLoop.h"
#include "platform/LoopQueue.h"

namespace tovik {

class VirtualLoop : public EventLoop {
 public:
  std::int64_t NowMs() const override { return now_; }
  Handle After(int delayMs, Callback cb) override;
  void Cancel(Handle handle) override;
  Handle WatchReadable(int fd, Callback cb) override;
  void Unwatch(Handle handle) override;
  // Moves the clock on without dispatching anything, as a blocking pause does.
  void Pause(int ms) override;
  void Quit() override { quit_ = true; }

  // Runs everything that falls due up to now + ms, in time order, then leaves the clock at now +
  // ms. May be called from inside a handler (a modal box letting time run).
  void AdvanceBy(std::int64_t ms);
  // Runs until nothing is due within `limitMs` of virtual time or `done` holds; returns `done()`.
  bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs = 60000);
  // Runs what is due now (callbacks posted with After(0), ready descriptors).
  void RunDue();

  bool QuitRequested() const { return quit_; }
  // Virtual time of the next timer, or -1.
  std::int64_t NextDue() const;

 private:
  bool RunOneDue(std::int64_t until);
  bool PollDescriptors();

  std::int64_t now_ = 0;
  LoopQueue queue_;
  bool quit_ = false;
};

}  // namespace tovik
