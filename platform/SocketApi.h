#pragma once
// The socket layer under TcmSocket: the calls it makes, in a form that a POSIX implementation and
// an in-memory test network can both provide. Errors are reported as Winsock codes (10048 for an
// address in use, 10035 for would-block, ...) so every error text of the component reads the same
// on every system (a POSIX system's errno meanings: platform/SocketErrors.h).

#include <cstdint>
#include <functional>

#include "platform/EventLoop.h"

namespace tovik {

struct SockAddr {
  std::uint32_t ip = 0;    // network byte order: first dotted number in the lowest byte
  std::uint16_t port = 0;  // host order
};

enum class SockKind { Stream, Datagram };

class SocketApi {
 public:
  virtual ~SocketApi() = default;
  // Each call returns -1 on failure and leaves the Winsock code in LastError().
  virtual int Open(SockKind kind, int protocol) = 0;  // a non-blocking socket
  virtual int SetBroadcast(int fd, bool on) = 0;
  virtual int SetReceiveBuffer(int fd, int bytes) = 0;
  // Binding to one of the host's interface addresses also receives the broadcasts that reach that
  // interface, as on Windows (on Linux: the wildcard address bound to the interface).
  virtual int Bind(int fd, SockAddr local) = 0;
  virtual int Connect(int fd, SockAddr remote) = 0;
  virtual int Listen(int fd, int backlog) = 0;
  virtual int Accept(int fd, SockAddr* peer) = 0;
  virtual int SendTo(int fd, const void* data, int length, SockAddr to) = 0;
  virtual int Send(int fd, const void* data, int length) = 0;
  virtual int RecvFrom(int fd, void* buffer, int size, SockAddr* from) = 0;
  virtual int Recv(int fd, void* buffer, int size) = 0;
  // The local address: for a socket bound to an interface address, that address.
  virtual int GetSockName(int fd, SockAddr* local) = 0;
  virtual int GetPeerName(int fd, SockAddr* peer) = 0;
  virtual int Close(int fd) = 0;
  virtual int LastError() const = 0;

  // For a connected stream socket that is readable: the number of bytes waiting (> 0), 0 when the
  // peer closed its side, -1 on an error such as a reset (code in LastError()). Nothing is
  // consumed.
  virtual int Peek(int fd) = 0;
  // For a stream socket: 1 when it can be written (a pending connect has completed), 0 while a
  // connect is still pending, -1 when the connect failed (code in LastError()).
  virtual int Writable(int fd) = 0;

  // Readiness notification on the loop: `cb` runs whenever `fd` has something to read (or, for a
  // stream socket, a connection completed or closed).
  virtual EventLoop::Handle Watch(EventLoop& loop, int fd, std::function<void()> cb) = 0;
  virtual void Unwatch(EventLoop& loop, EventLoop::Handle handle) = 0;
};

// The process's socket layer: the system's own unless a test installed another (not owned; nullptr
// restores).
SocketApi& Sockets();
void SetSockets(SocketApi* api);
// The real socket layer of the system the program runs on (its implementation folder's).
SocketApi& SystemSockets();

}  // namespace tovik
