#include "platform/virtual/VirtualLoop.h"

#include <poll.h>

#include <algorithm>

namespace tovik {

EventLoop::Handle VirtualLoop::After(int delayMs, Callback cb) {
  Handle h = nextHandle_++;
  timers_[h] = Timer{now_ + std::max(delayMs, 0), seq_++, std::move(cb)};
  return h;
}

void VirtualLoop::Cancel(Handle handle) {
  timers_.erase(handle);
}

EventLoop::Handle VirtualLoop::WatchReadable(int fd, Callback cb) {
  Handle h = nextHandle_++;
  watches_[h] = {fd, std::move(cb)};
  return h;
}

void VirtualLoop::Unwatch(Handle handle) {
  watches_.erase(handle);
}

void VirtualLoop::Pause(int ms) {
  now_ += std::max(ms, 0);
}

std::int64_t VirtualLoop::NextDue() const {
  std::int64_t best = -1;
  for (const auto& [h, t] : timers_) {
    if (best < 0 || t.due < best) best = t.due;
  }
  return best;
}

bool VirtualLoop::RunOneDue(std::int64_t until) {
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due > until) continue;
    if (best == timers_.end() || it->second.due < best->second.due ||
        (it->second.due == best->second.due && it->second.seq < best->second.seq)) {
      best = it;
    }
  }
  if (best == timers_.end()) return false;
  // A timer that fell due during a pause runs late, at the current time.
  now_ = std::max(now_, best->second.due);
  Callback cb = std::move(best->second.cb);
  timers_.erase(best);
  Dispatch(cb);
  return true;
}

bool VirtualLoop::PollDescriptors() {
  if (watches_.empty()) return false;
  std::vector<std::pair<Handle, int>> list;
  std::vector<pollfd> fds;
  for (const auto& [h, w] : watches_) {
    list.emplace_back(h, w.first);
    fds.push_back(pollfd{w.first, POLLIN, 0});
  }
  if (::poll(fds.data(), fds.size(), 0) <= 0) return false;
  bool any = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
    auto it = watches_.find(list[i].first);
    if (it == watches_.end()) continue;  // unwatched by an earlier handler
    Callback cb = it->second.second;
    Dispatch(cb);
    any = true;
  }
  return any;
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
