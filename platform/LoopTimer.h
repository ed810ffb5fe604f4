#pragma once
// A periodic timer on the event-loop interface, with the semantics of a window timer: enabling or
// changing the interval restarts the period; each tick re-arms before its handler runs.

#include <functional>

#include "platform/EventLoop.h"

namespace tovik {

class LoopTimer {
 public:
  LoopTimer(EventLoop& loop, int intervalMs) : loop_(loop), interval_(intervalMs) {}
  virtual ~LoopTimer();
  LoopTimer(const LoopTimer&) = delete;
  LoopTimer& operator=(const LoopTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  std::function<void()> OnTimer;

 private:
  void Restart();
  void Fire();
  EventLoop& loop_;
  int interval_;
  bool enabled_ = false;
  EventLoop::Handle pending_ = 0;
};

}  // namespace tovik
