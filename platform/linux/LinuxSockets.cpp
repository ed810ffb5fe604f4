#include <sys/socket.h>

#include "platform/posix/PosixSockets.h"

namespace tovik {

bool BindToInterface(int fd, const std::string& name) {
  return ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, name.c_str(), socklen_t(name.size() + 1)) ==
         0;
}

bool ForceReceiveBuffer(int fd, int bytes) {
  // SO_RCVBUF is capped by net.core.rmem_max; the FORCE variant (CAP_NET_ADMIN) is not.
  return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) == 0;
}

}  // namespace tovik
