/*
 * Implements SocketApi for IPv4 over Winsock 2.2. The constructor starts Winsock once and the
 * destructor cleans it up only if that start succeeded. Sockets travel as int descriptors and are
 * cast back to SOCKET by S. Each failing call stores the Winsock error in lastError_ through Fail
 * and returns -1, so a caller reads LastError right after a -1. Opened and accepted sockets are
 * non-blocking and not inherited by child processes. Peek and Writable let an event-loop callback
 * tell waiting data from a closed stream, and a finished connect from a failed one.
 */
#include "platform/win32/WinsockSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After Winsock's headers.
#include <mstcpip.h>
#include <windows.h>

#ifndef SIO_UDP_CONNRESET
// Defined here only when the included headers do not already supply this control code.
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace tovik {

namespace {

SOCKET S(int fd) {
  return static_cast<SOCKET>(fd);
}

// SockAddr keeps the port in host order and the address in network order, so only the port is
// swapped.
sockaddr_in ToSockaddr(SockAddr a) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(a.port);
  sa.sin_addr.s_addr = a.ip;  // both in network order
  return sa;
}

SockAddr FromSockaddr(const sockaddr_in& sa) {
  return SockAddr{sa.sin_addr.s_addr, ntohs(sa.sin_port)};
}

}  // namespace

WinsockSockets::WinsockSockets() {
  WSADATA data;
  // When startup fails, started_ stays false and Open refuses with WSANOTINITIALISED instead of
  // calling into Winsock.
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockSockets::~WinsockSockets() {
  if (started_) WSACleanup();
}

int WinsockSockets::Fail() {
  return Fail(WSAGetLastError());
}

// Lets a caller record a code that did not come from WSAGetLastError, such as the SO_ERROR value
// in Writable.
int WinsockSockets::Fail(int code) {
  lastError_ = code;
  return -1;
}

int WinsockSockets::Open(SockKind kind, int protocol) {
  if (!started_) return Fail(WSANOTINITIALISED);
  const int type = kind == SockKind::Stream ? SOCK_STREAM : SOCK_DGRAM;
  // WSA_FLAG_NO_HANDLE_INHERIT keeps processes started by this program from inheriting the socket.
  const SOCKET s = WSASocketW(AF_INET, type, protocol, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return Fail();
  u_long nonBlocking = 1;
  // Non-blocking, so sends and receives return WSAEWOULDBLOCK instead of waiting, and the event
  // loop calls back when the socket is ready.
  ioctlsocket(s, FIONBIO, &nonBlocking);
  if (type == SOCK_DGRAM) {
    // An ICMP "port unreachable" for an earlier datagram would otherwise fail the next receive
    // with a reset: a module that went away must not stop the search hearing the others.
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(s, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
  }
  return static_cast<int>(s);
}

int WinsockSockets::SetBroadcast(int fd, bool on) {
  BOOL v = on ? TRUE : FALSE;
  return setsockopt(S(fd), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&v), sizeof v) ==
                 0
             ? 0
             : Fail();
}

int WinsockSockets::SetReceiveBuffer(int fd, int bytes) {
  return setsockopt(S(fd), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                    sizeof bytes) == 0
             ? 0
             : Fail();
}

int WinsockSockets::Bind(int fd, SockAddr local) {
  sockaddr_in sa = ToSockaddr(local);
  return bind(S(fd), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int WinsockSockets::Connect(int fd, SockAddr remote) {
  sockaddr_in sa = ToSockaddr(remote);
  return connect(S(fd), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int WinsockSockets::Listen(int fd, int backlog) {
  return listen(S(fd), backlog) == 0 ? 0 : Fail();
}

int WinsockSockets::Accept(int fd, SockAddr* peer) {
  sockaddr_in sa{};
  int len = sizeof sa;
  const SOCKET s = accept(S(fd), reinterpret_cast<sockaddr*>(&sa), &len);
  if (s == INVALID_SOCKET) return Fail();
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  // accept takes no creation flags, so the new socket is made non-blocking and non-inheritable
  // here to match Open.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  if (peer) *peer = FromSockaddr(sa);
  return static_cast<int>(s);
}

int WinsockSockets::SendTo(int fd, const void* data, int length, SockAddr to) {
  sockaddr_in sa = ToSockaddr(to);
  const int n = sendto(S(fd), static_cast<const char*>(data), length, 0,
                       reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  return n == SOCKET_ERROR ? Fail() : n;
}

int WinsockSockets::Send(int fd, const void* data, int length) {
  const int n = send(S(fd), static_cast<const char*>(data), length, 0);
  // On a non-blocking stream, send may take fewer than length bytes; the returned count tells the
  // caller how many were taken.
  return n == SOCKET_ERROR ? Fail() : n;
}

// A datagram larger than the room is dropped and reported (WSAEMSGSIZE): Winsock does so itself.
int WinsockSockets::RecvFrom(int fd, void* buffer, int size, SockAddr* from) {
  sockaddr_in sa{};
  int len = sizeof sa;
  const int n =
      recvfrom(S(fd), static_cast<char*>(buffer), size, 0, reinterpret_cast<sockaddr*>(&sa), &len);
  if (n == SOCKET_ERROR) return Fail();
  // The sender is written only when an IPv4 address came back; otherwise *from is left as the
  // caller set it.
  if (from && len >= int(sizeof(sockaddr_in)) && sa.sin_family == AF_INET) *from = FromSockaddr(sa);
  return n;
}

int WinsockSockets::Recv(int fd, void* buffer, int size) {
  // Returns 0 when the peer closed the stream in an orderly way, which is distinct from -1.
  const int n = recv(S(fd), static_cast<char*>(buffer), size, 0);
  return n == SOCKET_ERROR ? Fail() : n;
}

int WinsockSockets::GetSockName(int fd, SockAddr* local) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (getsockname(S(fd), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  if (local) *local = FromSockaddr(sa);
  return 0;
}

int WinsockSockets::GetPeerName(int fd, SockAddr* peer) {
  sockaddr_in sa{};
  int len = sizeof sa;
  if (getpeername(S(fd), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  if (peer) *peer = FromSockaddr(sa);
  return 0;
}

int WinsockSockets::Close(int fd) {
  return closesocket(S(fd)) == 0 ? 0 : Fail();
}

// Returns -1 on an error, 0 when the peer closed the stream, and otherwise a positive count of
// waiting bytes. A wake-up with nothing to read counts as 1 so that the caller does not take it
// for an end; no error is recorded in that case.
int WinsockSockets::Peek(int fd) {
  char probe;
  const int n = recv(S(fd), &probe, 1, MSG_PEEK);
  if (n == SOCKET_ERROR) {
    if (WSAGetLastError() == WSAEWOULDBLOCK) return 1;  // spurious wake-up: nothing ended
    return Fail();
  }
  if (n == 0) return 0;
  u_long waiting = 0;
  // The peek already saw a byte, so the count is at least 1 even if FIONREAD fails or reports 0.
  if (ioctlsocket(S(fd), FIONREAD, &waiting) != 0 || waiting == 0) waiting = 1;
  return static_cast<int>(waiting);
}

// Polls without waiting. It returns 1 once a non-blocking connect has completed and 0 while it is
// still pending. Winsock reports a failed connect in the except set; that case returns -1 with
// SO_ERROR, or WSAECONNREFUSED when SO_ERROR reads 0.
int WinsockSockets::Writable(int fd) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(S(fd), &writable);
  FD_SET(S(fd), &failed);
  timeval now{0, 0};
  // Winsock ignores select's first argument, so 0 is passed.
  if (select(0, nullptr, &writable, &failed, &now) == SOCKET_ERROR) return Fail();
  if (FD_ISSET(S(fd), &failed)) {
    int error = 0;
    int len = sizeof error;
    getsockopt(S(fd), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len);
    return Fail(error != 0 ? error : WSAECONNREFUSED);
  }
  return FD_ISSET(S(fd), &writable) ? 1 : 0;
}

// Only readability is watched; a pending connect is checked by calling Writable from the callback.
EventLoop::Handle WinsockSockets::Watch(EventLoop& loop, int fd, std::function<void()> cb) {
  return loop.WatchReadable(fd, std::move(cb));
}

void WinsockSockets::Unwatch(EventLoop& loop, EventLoop::Handle handle) {
  loop.Unwatch(handle);
}

SocketApi& SystemSockets() {
  // The function-local static is built on the first call, which is when WSAStartup runs, and it is
  // destroyed at program exit.
  static WinsockSockets real;
  return real;
}

}  // namespace tovik
