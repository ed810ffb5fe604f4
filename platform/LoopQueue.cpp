/*
 * Keeps timers and descriptor watches in maps keyed by handles from one shared counter. Each timer
 * also takes a sequence number, which orders equal due times and lets RunDue leave out timers
 * started while it runs. A loop asks NextDue how long it may wait, then calls RunDue and
 * PollWatches with a runner that invokes each callback.
 */
#include "platform/LoopQueue.h"

#include <vector>

#include "platform/WaitReadable.h"

namespace tovik {

LoopQueue::Handle LoopQueue::AddTimer(std::int64_t due, Callback cb) {
  Handle h = nextHandle_++;
  timers_[h] = Timer{due, seq_++, std::move(cb)};
  return h;
}

LoopQueue::Handle LoopQueue::AddWatch(int fd, Callback cb) {
  Handle h = nextHandle_++;
  watches_[h] = {fd, std::move(cb)};
  return h;
}

std::int64_t LoopQueue::NextDue() const {
  std::int64_t best = -1;
  for (const auto& [h, t] : timers_) {
    if (best < 0 || t.due < best) best = t.due;
  }
  return best;
}

bool LoopQueue::RunDue(std::int64_t now, const std::function<void(const Callback&)>& run) {
  const std::uint64_t mark = Mark();
  bool ran = false;
  // Each pass rescans the map, so the next TakeDue sees timers that a handler cancels. Timers
  // started after the mark stay queued for a later turn.
  while (auto timer = TakeDue(now, mark)) {
    run(timer->cb);
    ran = true;
  }
  return ran;
}

std::optional<LoopQueue::DueTimer> LoopQueue::TakeDue(std::int64_t until, std::uint64_t before) {
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    const Timer& t = it->second;
    if (t.due > until || t.seq >= before) continue;
    if (best == timers_.end() || t.due < best->second.due ||
        (t.due == best->second.due && t.seq < best->second.seq)) {
      best = it;
    }
  }
  if (best == timers_.end()) return std::nullopt;
  // The callback is moved out before the erase, which would otherwise destroy it.
  DueTimer due{best->second.due, std::move(best->second.cb)};
  timers_.erase(best);
  return due;
}

bool LoopQueue::PollWatches(int waitMs, const std::function<void(const Callback&)>& run) {
  std::vector<Handle> handles;
  std::vector<int> fds;
  for (const auto& [h, w] : watches_) {
    handles.push_back(h);
    fds.push_back(w.first);
  }
  // With nothing watched, this just waits.
  std::vector<Readiness> states;
  // A result of zero or less ends the turn with nothing run.
  if (WaitReadable(fds, waitMs, states) <= 0) return false;
  bool ran = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (states[i] == Readiness::Quiet) continue;
    auto it = watches_.find(handles[i]);
    if (it == watches_.end()) continue;  // unwatched by an earlier handler of this turn
    if (states[i] == Readiness::Invalid) {
      watches_.erase(it);
      continue;
    }
    Callback cb = it->second.second;  // a copy: the handler may unwatch itself
    run(cb);
    ran = true;
  }
  return ran;
}

}  // namespace tovik
