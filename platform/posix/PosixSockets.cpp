/*
 * Implements the socket interface on non-blocking IPv4 BSD sockets. Each failing call stores errno
 * as a Winsock code in lastError_ and returns -1, and a success leaves the stored code as it was.
 * Bind may move a datagram socket onto the wildcard address of one interface. interfaceBound_
 * records the address that was asked for, so GetSockName can still report it, and Open, Accept and
 * Close clear any stale entry for a reused descriptor number. Readiness is polled through Peek and
 * Writable or announced by the event loop through Watch.
 */
#include "platform/posix/PosixSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/HostFacts.h"
#include "platform/SocketErrors.h"

namespace tovik {

namespace {

sockaddr_in ToSockaddr(SockAddr a) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(a.port);
  auto* b = reinterpret_cast<unsigned char*>(&sa.sin_addr.s_addr);
  b[0] = a.ip & 0xFF;
  b[1] = (a.ip >> 8) & 0xFF;
  b[2] = (a.ip >> 16) & 0xFF;
  b[3] = (a.ip >> 24) & 0xFF;
  return sa;
}

SockAddr FromSockaddr(const sockaddr_in& sa) {
  const auto* b = reinterpret_cast<const unsigned char*>(&sa.sin_addr.s_addr);
  return SockAddr{std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                      std::uint32_t(b[3]) << 24,
                  ntohs(sa.sin_port)};
}

// Returns -1 with errno set when the descriptor is not a socket.
int SocketType(int fd) {
  int type = 0;
  socklen_t len = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0) return -1;
  return type;
}

}  // namespace

int PosixSockets::Fail() {
  return Fail(WinsockCodeOf(errno));
}

int PosixSockets::Fail(int code) {
  lastError_ = code;
  return -1;
}

int PosixSockets::Open(SockKind kind, int protocol) {
  const int type = kind == SockKind::Stream ? SOCK_STREAM : SOCK_DGRAM;
  // Non-blocking and close-on-exec are set in the same call that creates the socket.
  int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) return Fail();
  // Descriptor numbers are reused, so an entry left by an earlier socket with this number is
  // dropped.
  interfaceBound_.erase(fd);
  return fd;
}

int PosixSockets::SetBroadcast(int fd, bool on) {
  int v = on ? 1 : 0;
  return ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) == 0 ? 0 : Fail();
}

int PosixSockets::SetReceiveBuffer(int fd, int bytes) {
  // SO_RCVBUF is capped by the system; where this process may go past the cap, it does.
  if (ForceReceiveBuffer(fd, bytes)) return 0;
  return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0 ? 0 : Fail();
}

int PosixSockets::Bind(int fd, SockAddr local) {
  const int type = SocketType(fd);
  if (type < 0) return Fail();
  const bool byInterface = type != SOCK_STREAM && local.ip != 0 && local.ip != 0xFFFFFFFFu;
  std::string device = byInterface ? Host().InterfaceOfAddress(local.ip) : std::string();
  SockAddr target = local;
  // An empty device name means the address belongs to no interface, and the bind proceeds
  // unchanged.
  if (!device.empty()) {
    // Without the right to bind to a device the socket stays on the wildcard address of every
    // interface; the bind itself still goes ahead.
    BindToInterface(fd, device);
    target.ip = 0;
  }
  sockaddr_in sa = ToSockaddr(target);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return Fail();
  // Recorded only after a successful bind, so GetSockName can report the asked-for address in
  // place of 0.
  if (!device.empty()) interfaceBound_[fd] = local.ip;
  return 0;
}

int PosixSockets::Connect(int fd, SockAddr remote) {
  sockaddr_in sa = ToSockaddr(remote);
  return ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int PosixSockets::Listen(int fd, int backlog) {
  return ::listen(fd, backlog) == 0 ? 0 : Fail();
}

int PosixSockets::Accept(int fd, SockAddr* peer) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // The accepted socket gets the same non-blocking and close-on-exec flags as one from Open.
  int s = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (s < 0) return Fail();
  interfaceBound_.erase(s);
  if (peer) *peer = FromSockaddr(sa);
  return s;
}

int PosixSockets::SendTo(int fd, const void* data, int length, SockAddr to) {
  sockaddr_in sa = ToSockaddr(to);
  // MSG_NOSIGNAL turns a write to a closed stream into an EPIPE failure instead of a SIGPIPE.
  ssize_t n = ::sendto(fd, data, std::size_t(length), MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  return n < 0 ? Fail() : int(n);
}

int PosixSockets::Send(int fd, const void* data, int length) {
  ssize_t n = ::send(fd, data, std::size_t(length), MSG_NOSIGNAL);
  return n < 0 ? Fail() : int(n);
}

int PosixSockets::RecvFrom(int fd, void* buffer, int size, SockAddr* from) {
  const int type = SocketType(fd);
  if (type < 0) return Fail();
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (type != SOCK_STREAM) {
    // A datagram larger than the room is not delivered in part: it is dropped and reported, as
    // the component expects of a message-oriented socket.
    ssize_t whole = ::recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (whole < 0) return Fail();
    if (whole > size) {
      char scrap;
      ::recv(fd, &scrap, 1, 0);
      return Fail(10040);
    }
  }
  ssize_t n = ::recvfrom(fd, buffer, std::size_t(size), 0, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n < 0) return Fail();
  // The sender's address is copied only when an IPv4 address actually came back.
  if (from && len >= sizeof(sockaddr_in) && sa.sin_family == AF_INET) *from = FromSockaddr(sa);
  return int(n);
}

int PosixSockets::Recv(int fd, void* buffer, int size) {
  ssize_t n = ::recv(fd, buffer, std::size_t(size), 0);
  return n < 0 ? Fail() : int(n);
}

int PosixSockets::GetSockName(int fd, SockAddr* local) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  SockAddr a = FromSockaddr(sa);
  auto it = interfaceBound_.find(fd);
  // A socket bound by interface shows the wildcard address to the kernel; the recorded interface
  // address replaces it.
  if (it != interfaceBound_.end() && a.ip == 0) a.ip = it->second;
  if (local) *local = a;
  return 0;
}

int PosixSockets::GetPeerName(int fd, SockAddr* peer) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  if (peer) *peer = FromSockaddr(sa);
  return 0;
}

int PosixSockets::Close(int fd) {
  interfaceBound_.erase(fd);
  return ::close(fd) == 0 ? 0 : Fail();
}

// Returns 0 only for an orderly shutdown by the peer, and otherwise the number of waiting bytes,
// at least 1, so a caller never mistakes pending data for the end.
int PosixSockets::Peek(int fd) {
  char probe;
  ssize_t n = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EWOULDBLOCK || errno == EAGAIN) return 1;  // spurious wake-up: nothing ended
    return Fail();
  }
  if (n == 0) return 0;
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) waiting = 1;
  return waiting;
}

int PosixSockets::Writable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  // A zero timeout makes this a check that never waits.
  if (::poll(&p, 1, 0) < 0) return Fail();
  if (!(p.revents & (POLLOUT | POLLERR | POLLHUP))) return 0;
  int error = 0;
  socklen_t len = sizeof error;
  // Reading SO_ERROR reports a pending failure, such as a refused non-blocking connect, as this
  // call's error.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return Fail();
  if (error != 0) return Fail(WinsockCodeOf(error));
  return (p.revents & POLLOUT) ? 1 : 0;
}

EventLoop::Handle PosixSockets::Watch(EventLoop& loop, int fd, std::function<void()> cb) {
  return loop.WatchReadable(fd, std::move(cb));
}

void PosixSockets::Unwatch(EventLoop& loop, EventLoop::Handle handle) {
  loop.Unwatch(handle);
}

SocketApi& SystemSockets() {
  // One instance for the whole process, created at the first call.
  static PosixSockets real;
  return real;
}

}  // namespace tovik
