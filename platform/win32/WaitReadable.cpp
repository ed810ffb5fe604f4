/*
 * Waits with WSAPoll until one of the sockets can be read or waitMs runs out, and marks each
 * socket's state at the same position as in fds.
 */
#include "platform/WaitReadable.h"

#include <winsock2.h>
// winsock2.h before windows.h
#include <windows.h>

namespace tovik {

int WaitReadable(const std::vector<int>& fds, int waitMs, std::vector<Readiness>& states) {
  states.assign(fds.size(), Readiness::Quiet);
  if (fds.empty()) {
    // With no sockets, the wait becomes a plain sleep and nothing is reported.
    if (waitMs > 0) Sleep(static_cast<DWORD>(waitMs));
    return 0;
  }
  std::vector<WSAPOLLFD> entries;
  for (int fd : fds) entries.push_back(WSAPOLLFD{static_cast<SOCKET>(fd), POLLRDNORM, 0});
  const int n = WSAPoll(entries.data(), static_cast<ULONG>(entries.size()), waitMs);
  // On a timeout (0) or a failure (-1), every state stays Quiet.
  if (n <= 0) return n;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const short revents = entries[i].revents;
    if (revents & POLLNVAL) {
      states[i] = Readiness::Invalid;
    } else if (revents & (POLLRDNORM | POLLERR | POLLHUP)) {
      states[i] = Readiness::Ready;
    }
  }
  return n;
}

}  // namespace tovik
