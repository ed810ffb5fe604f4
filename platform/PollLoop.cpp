/*
 * Runs a single-threaded event loop on poll(): timers and readable-descriptor watches sit in two
 * containers keyed by handles from one shared counter. Each turn (RunOnce) waits in poll() no
 * longer than the caller allows or the earliest timer, dispatches ready descriptors, then runs due
 * timers. Run, RunFor and RunUntil repeat turns until quit_ is set, a deadline passes or a
 * predicate holds. Handlers may add or remove watches and timers during a turn.
 */
#include "platform/PollLoop.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace tovik {

std::int64_t PollLoop::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

EventLoop::Handle PollLoop::After(int delayMs, Callback cb) {
  Handle h = nextHandle_++;
  // A negative delay is treated as 0, meaning due at once. seq_ records creation order, which
  // breaks ties between equal due times and lets RunDueTimers hold back timers created while it
  // runs.
  timers_[h] = Timer{NowMs() + std::max(delayMs, 0), seq_++, std::move(cb)};
  return h;
}

void PollLoop::Cancel(Handle handle) {
  timers_.erase(handle);
}

EventLoop::Handle PollLoop::WatchReadable(int fd, Callback cb) {
  Handle h = nextHandle_++;
  watches_[h] = {fd, std::move(cb)};
  return h;
}

void PollLoop::Unwatch(Handle handle) {
  watches_.erase(handle);
}

void PollLoop::Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Every timer is scanned because the container is keyed by handle, not by due time. -1 means no
// timer limits the wait; an overdue timer gives 0, and the upper clamp keeps the int cast from
// overflowing.
int PollLoop::MsToNextTimer() const {
  if (timers_.empty()) return -1;
  std::int64_t due = timers_.begin()->second.due;
  for (const auto& [h, t] : timers_) due = std::min(due, t.due);
  return int(std::clamp<std::int64_t>(due - NowMs(), 0, 1 << 30));
}

bool PollLoop::RunReadyDescriptors(int waitMs) {
  // Handles and descriptors are copied before poll() because callbacks may change watches_ during
  // dispatch; handles[i] pairs with fds[i].
  std::vector<Handle> handles;
  std::vector<pollfd> fds;
  for (const auto& [h, w] : watches_) {
    handles.push_back(h);
    fds.push_back(pollfd{w.first, POLLIN, 0});
  }
  int ready = ::poll(fds.data(), fds.size(), waitMs);
  if (ready <= 0) return false;
  bool ran = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // Errors and hangups are dispatched too, so the handler's own read sees the end or the error.
    if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))) continue;
    auto it = watches_.find(handles[i]);
    if (it == watches_.end()) continue;  // unwatched by an earlier handler of this turn
    if (fds[i].revents & POLLNVAL) {
      // A descriptor closed without being unwatched would be announced forever.
      watches_.erase(it);
      continue;
    }
    // The callback is copied because the handler may unwatch itself and erase the entry it came
    // from.
    Callback cb = it->second.second;
    Dispatch(cb);
    ran = true;
  }
  return ran;
}

// Runs the timers due now, earliest first; timers they start run at a later turn.
bool PollLoop::RunDueTimers() {
  const std::int64_t now = NowMs();
  // Example: with seq_ at 7 on entry, a timer a handler starts gets seq 7 or more and waits for a
  // later turn even if its delay is 0.
  const std::uint64_t seqLimit = seq_;
  bool ran = false;
  for (;;) {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > now || it->second.seq >= seqLimit) continue;
      if (best == timers_.end() || it->second.due < best->second.due ||
          (it->second.due == best->second.due && it->second.seq < best->second.seq)) {
        best = it;
      }
    }
    if (best == timers_.end()) return ran;
    // The timer is erased before dispatch, so a handler that cancels its own handle does nothing
    // harmful.
    Callback cb = std::move(best->second.cb);
    timers_.erase(best);
    Dispatch(cb);
    ran = true;
  }
}

bool PollLoop::RunOnce(int maxWaitMs) {
  // A negative wait becomes 0, so poll() returns at once instead of blocking.
  int wait = std::max(maxWaitMs, 0);
  int toTimer = MsToNextTimer();
  if (toTimer >= 0) wait = std::min(wait, toTimer);
  // With nothing watched, poll() simply sleeps until the next timer.
  bool ran = RunReadyDescriptors(wait);
  // Timers run after descriptors, and RunDueTimers is called on every turn, even when a descriptor
  // already ran.
  ran = RunDueTimers() || ran;
  return ran;
}

void PollLoop::Run() {
  while (!quit_) RunOnce(1000);
  // The request is cleared so a later Run starts afresh; RunFor and RunUntil leave it set.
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
  // done() is checked again, so a condition met during the last turn counts even after the
  // deadline.
  return done();
}

}  // namespace tovik
