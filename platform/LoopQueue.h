#pragma once
// The timers and descriptor watches of an event loop. The loops built on it (the virtual clock of
// the tests, the real-time poll() loop) differ only in their clock and in how they wait.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "platform/EventLoop.h"

namespace tovik {

class LoopQueue {
 public:
  using Callback = EventLoop::Callback;
  using Handle = EventLoop::Handle;

  struct DueTimer {
    std::int64_t due;
    Callback cb;
  };

  Handle AddTimer(std::int64_t due, Callback cb);
  void CancelTimer(Handle handle) { timers_.erase(handle); }
  Handle AddWatch(int fd, Callback cb);
  void RemoveWatch(Handle handle) { watches_.erase(handle); }

  // The earliest due time, or -1 without timers.
  std::int64_t NextDue() const;
  // A mark that TakeDue can use to leave out the timers started after it.
  std::uint64_t Mark() const { return seq_; }
  // Removes and returns the earliest timer due at `until` or before (of equal ones, the first
  // started), leaving out timers started at or after `before`.
  std::optional<DueTimer> TakeDue(std::int64_t until,
                                  std::uint64_t before = std::numeric_limits<std::uint64_t>::max());

  // Hands each timer due at `now`, earliest first, to `run`; timers they start are left for a
  // later turn, so a timer that restarts itself cannot hold the loop. Returns whether any ran.
  bool RunDue(std::int64_t now, const std::function<void(const Callback&)>& run);

  // Waits up to `waitMs` (0: not at all) for a watched descriptor to be readable, then hands the
  // callback of each ready one, still watched, to `run`. A descriptor closed without being
  // unwatched is dropped, or it would be announced forever. Returns whether any ran.
  bool PollWatches(int waitMs, const std::function<void(const Callback&)>& run);

 private:
  struct Timer {
    std::int64_t due;
    std::uint64_t seq;
    Callback cb;
  };
  Handle nextHandle_ = 1;
  std::uint64_t seq_ = 0;
  std::map<Handle, Timer> timers_;
  std::map<Handle, std::pair<int, Callback>> watches_;
};

}  // namespace tovik
