#pragma once
// The socket layer on Windows: non-blocking Winsock sockets; the error codes are Winsock's own. A
// socket bound to one of the host's interface addresses hears that segment's broadcasts as it is.

#include "platform/SocketApi.h"

namespace tovik {

class WinsockSockets : public SocketApi {
 public:
  WinsockSockets();
  ~WinsockSockets() override;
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
  int Fail();  // records WSAGetLastError(); returns -1
  int Fail(int code);
  int lastError_ = 0;
  bool started_ = false;
};

}  // namespace tovik
