#pragma once
// A real-time event loop on poll(), without Qt: for end-to-end tests that run the core against real
// sockets and processes, and for a headless front end. Timers fire on the monotonic clock, watched
// descriptors are level-triggered (a descriptor that stays readable is announced at every turn),
// and a pause really sleeps, dispatching nothing.

#include <cstdint>
#include <functional>

#include "platform/LoopQueue.h"
#include "platform/System.h"

namespace tovik {

class PollLoop : public RealTimeLoop {
 public:
  std::int64_t NowMs() const override;
  Handle After(int delayMs, Callback cb) override;
  void Cancel(Handle handle) override;
  Handle WatchReadable(int fd, Callback cb) override;
  void Unwatch(Handle handle) override;
  void Pause(int ms) override;
  void Quit() override { quit_ = true; }

  void Run() override;
  void RunFor(int ms) override;
  bool RunUntil(const std::function<bool()>& done, int timeoutMs) override;
  // One turn: waits up to `maxWaitMs` for a descriptor or the next timer, then dispatches what is
  // ready and due. Returns whether anything ran.
  bool RunOnce(int maxWaitMs) override;
  bool QuitRequested() const override { return quit_; }

 private:
  bool RunDueTimers();
  int MsToNextTimer() const;  // -1: no timer

  LoopQueue queue_;
  bool quit_ = false;
};

}  // namespace tovik
