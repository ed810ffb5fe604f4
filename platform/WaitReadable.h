#pragma once
// The one wait of the loops that watch descriptors: poll() on a POSIX system, WSAPoll on Windows
// (where the watched descriptors are sockets).

#include <vector>

namespace tovik {

enum class Readiness : unsigned char {
  Quiet,    // nothing to read
  Ready,    // something to read, the peer's close, or an error to collect
  Invalid,  // not an open descriptor (closed without being unwatched)
};

// Waits up to `waitMs` (0: not at all) for any of `fds` to be readable and sets `states`, one per
// descriptor. With no descriptors it only waits. Returns how many are not quiet; -1 on a failure.
int WaitReadable(const std::vector<int>& fds, int waitMs, std::vector<Readiness>& states);

}  // namespace tovik
