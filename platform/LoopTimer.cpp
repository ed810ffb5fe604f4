#include "platform/LoopTimer.h"

namespace tovik {

LoopTimer::~LoopTimer() {
  loop_.Cancel(pending_);
}

void LoopTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void LoopTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void LoopTimer::Restart() {
  loop_.Cancel(pending_);
  pending_ = 0;
  if (enabled_ && interval_ > 0) pending_ = loop_.After(interval_, [this] { Fire(); });
}

void LoopTimer::Fire() {
  pending_ = 0;
  if (!enabled_) return;
  // The next period counts from this tick, before the handler runs: a handler that changes the
  // interval or stops the timer cancels it again.
  pending_ = loop_.After(interval_, [this] { Fire(); });
  if (OnTimer) OnTimer();
}

}  // namespace tovik
