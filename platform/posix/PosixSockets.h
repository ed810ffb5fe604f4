#pragma once
// The socket layer on a POSIX system: non-blocking BSD sockets with errno turned into Winsock codes
// (platform/SocketErrors.h).
//
// A datagram or raw socket bound to one of the host's interface addresses is bound to the wildcard
// address on that interface (BindToInterface): Linux hands broadcasts only to sockets bound to the
// wildcard or the broadcast address, while the component expects a socket bound to its adapter's
// address to hear the segment's broadcasts (its own included), as it does on Windows. The socket
// still reports that interface address as its local name. Where that binding is refused (on Linux:
// no CAP_NET_RAW), the socket is bound to the wildcard address on every interface instead.

#include <map>
#include <string>

#include "platform/SocketApi.h"

namespace tovik {

// What each POSIX system does its own way (platform/linux/LinuxSockets.cpp):
// Restricts a socket to the traffic of interface `name`; false where the system refuses.
bool BindToInterface(int fd, const std::string& name);
// Sets the receive buffer to `bytes` past the system's cap, where this process may; false where
// not.
bool ForceReceiveBuffer(int fd, int bytes);

class PosixSockets : public SocketApi {
 public:
  int Open(SockKind kind, int protocol) override;
  int SetBroadcast(int fd, bool on) override;
  int SetReceiveBuffer(int fd, int bytes) override;
  int Bind(int fd, SockAddr local) override;
  int Connect(int fd, SockAddr remote) override;
  int Listen(int fd, int backlog) override;
  int Accept(int fd, SockAddr* peer) override;
  int SendTo(int fd, const void* data, int length, SockAddr to) override;
  int Send(int fd, const void* data, int length) override;
  int RecvFrom(int fd, void* buffer, int size, SockAddr* from) override;
  int Recv(int fd, void* buffer, int size) override;
  int GetSockName(int fd, SockAddr* local) override;
  int GetPeerName(int fd, SockAddr* peer) override;
  int Close(int fd) override;
  int LastError() const override { return lastError_; }
  int Peek(int fd) override;
  int Writable(int fd) override;
  EventLoop::Handle Watch(EventLoop& loop, int fd, std::function<void()> cb) override;
  void Unwatch(EventLoop& loop, EventLoop::Handle handle) override;

 private:
  int Fail();  // records errno as a Winsock code; returns -1
  int Fail(int winsockCode);
  int lastError_ = 0;
  // Interface addresses of sockets bound to the wildcard address on one interface.
  std::map<int, std::uint32_t> interfaceBound_;
};

}  // namespace tovik
