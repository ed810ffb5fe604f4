#include "platform/virtual/VirtualLoop.h"

#include <algorithm>

namespace tovik {

EventLoop::Handle VirtualLoop::After(int delayMs, Callback cb) {
  return queue_.AddTimer(now_ + std::max(delayMs, 0), std::move(cb));
}

void VirtualLoop::Cancel(Handle handle) {
  queue_.CancelTimer(handle);
}

EventLoop::Handle VirtualLoop::WatchReadable(int fd, Callback cb) {
  return queue_.AddWatch(fd, std::move(cb));
}

void VirtualLoop::Unwatch(Handle handle) {
  queue_.RemoveWatch(handle);
}

void VirtualLoop::Pause(int ms) {
  now_ += std::max(ms, 0);
}

std::int64_t VirtualLoop::NextDue() const {
  return queue_.NextDue();
}

bool VirtualLoop::RunOneDue(std::int64_t until) {
  auto timer = queue_.TakeDue(until);
  if (!timer) return false;
  // A timer that fell due during a pause runs late, at the current time.
  now_ = std::max(now_, timer->due);
  Dispatch(timer->cb);
  return true;
}

// Real descriptors are looked at without waiting: virtual time does not pass while the kernel
// works.
bool VirtualLoop::PollDescriptors() {
  return queue_.PollWatches(0, [this](const Callback& cb) { Dispatch(cb); });
}

void VirtualLoop::RunDue() {
  for (;;) {
    bool ran = PollDescriptors();
    while (RunOneDue(now_)) ran = true;
    if (!ran) break;
  }
}

void VirtualLoop::AdvanceBy(std::int64_t ms) {
  const std::int64_t until = now_ + std::max<std::int64_t>(ms, 0);
  RunDue();
  while (RunOneDue(until)) RunDue();
  now_ = std::max(now_, until);
  RunDue();
}

bool VirtualLoop::RunUntil(const std::function<bool()>& done, std::int64_t limitMs) {
  const std::int64_t limit = now_ + limitMs;
  RunDue();
  while (!done()) {
    std::int64_t next = NextDue();
    if (next < 0 || next > limit) break;
    RunOneDue(next);
    RunDue();
  }
  return done();
}

}  // namespace tovik
