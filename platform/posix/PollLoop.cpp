#include "platform/posix/PollLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tovik {

std::int64_t PollLoop::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// NowMs is whole milliseconds, so a timer counted from it alone could fire up to 1 ms before its
// delay has passed; a module's pause must never be shorter than asked, so it is counted from the
// next millisecond.
EventLoop::Handle PollLoop::After(int delayMs, Callback cb) {
  const int delay = std::max(delayMs, 0);
  return queue_.AddTimer(NowMs() + delay + (delay > 0 ? 1 : 0), std::move(cb));
}

void PollLoop::Cancel(Handle handle) {
  queue_.CancelTimer(handle);
}

EventLoop::Handle PollLoop::WatchReadable(int fd, Callback cb) {
  return queue_.AddWatch(fd, std::move(cb));
}

void PollLoop::Unwatch(Handle handle) {
  queue_.RemoveWatch(handle);
}

void PollLoop::Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int PollLoop::MsToNextTimer() const {
  const std::int64_t due = queue_.NextDue();
  if (due < 0) return -1;
  return int(std::clamp<std::int64_t>(due - NowMs(), 0, 1 << 30));
}

// Runs the timers due now, earliest first; timers they start run at a later turn.
bool PollLoop::RunDueTimers() {
  return queue_.RunDue(NowMs(), [this](const Callback& cb) { Dispatch(cb); });
}

bool PollLoop::RunOnce(int maxWaitMs) {
  int wait = std::max(maxWaitMs, 0);
  int toTimer = MsToNextTimer();
  if (toTimer >= 0) wait = std::min(wait, toTimer);
  // With nothing watched, this simply sleeps until the next timer.
  bool ran = queue_.PollWatches(wait, [this](const Callback& cb) { Dispatch(cb); });
  ran = RunDueTimers() || ran;
  return ran;
}

void PollLoop::Run() {
  while (!quit_) RunOnce(1000);
  quit_ = false;
}

void PollLoop::RunFor(int ms) {
  const std::int64_t end = NowMs() + std::max(ms, 0);
  while (!quit_) {
    std::int64_t left = end - NowMs();
    if (left <= 0) break;
    RunOnce(int(left));
  }
}

bool PollLoop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t end = NowMs() + std::max(timeoutMs, 0);
  while (!done() && !quit_) {
    std::int64_t left = end - NowMs();
    if (left <= 0) break;
    RunOnce(int(left));
  }
  return done();
}

}  // namespace tovik
