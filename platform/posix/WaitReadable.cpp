/*
 * Waits up to waitMs for input on any of the descriptors and reports each one's state in states,
 * index for index with fds; it returns poll's count, with every state left Quiet on a timeout or a
 * failure.
 */
#include "platform/WaitReadable.h"

#include <poll.h>

namespace tovik {

int WaitReadable(const std::vector<int>& fds, int waitMs, std::vector<Readiness>& states) {
  std::vector<pollfd> entries;
  for (int fd : fds) entries.push_back(pollfd{fd, POLLIN, 0});
  const int n = ::poll(entries.empty() ? nullptr : entries.data(), entries.size(), waitMs);
  states.assign(fds.size(), Readiness::Quiet);
  if (n <= 0) return n;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const short revents = entries[i].revents;
    // An invalid descriptor is kept apart; errors and hang-ups count as ready, so the read that
    // follows reports them.
    if (revents & POLLNVAL) {
      states[i] = Readiness::Invalid;
    } else if (revents & (POLLIN | POLLERR | POLLHUP)) {
      states[i] = Readiness::Ready;
    }
  }
  return n;
}

}  // namespace tovik
