#pragma once
// An in-memory socket layer for unit tests on the VirtualLoop: datagram sockets of the PC, a record
// of every datagram they send, and datagrams a test (or an in-process module model) delivers to the
// PC's port after a virtual delay. Readiness is announced through the loop like a level-triggered
// watch: while datagrams are queued and the socket is read, it is announced again.
//
// Stream sockets are not modelled (Open fails with 10044); their tests use real sockets.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/SocketApi.h"
#include "platform/virtual/VirtualLoop.h"

namespace tovik {

class FakeNetwork : public SocketApi {
 public:
  explicit FakeNetwork(VirtualLoop& loop);
  ~FakeNetwork() override;

  // PC addresses Bind accepts (others fail with 10049).
  void AddLocalAddress(std::uint32_t ip);

  struct Datagram {
    SockAddr from;
    SockAddr to;
    std::string payload;
    std::int64_t atMs;
  };
  std::vector<Datagram> sent;                   // every datagram a PC socket sent, in order
  std::function<void(const Datagram&)> onSend;  // called for each send (module models hook here)

  // A datagram from `from` to the PC's port `toPort`: every open datagram socket bound to that port
  // receives it after `delayMs` virtual ms (readiness via the loop), like a broadcast on the
  // segment.
  void Deliver(SockAddr from, std::uint16_t toPort, std::string payload, int delayMs = 0);
  // A PC broadcast comes back to the PC's own sockets from its bound address.
  bool loopBroadcasts = true;
  // Bind on it fails with 10048 (port in use).
  void HoldPort(std::uint32_t ip, std::uint16_t port);
  // The other program holding the port has ended.
  void ReleasePort(std::uint32_t ip, std::uint16_t port) { held_.erase({ip, port}); }

  // The largest datagram a socket sends (larger: 10040).
  static constexpr int kMaxDatagram = 65507;

  // Inspection.
  int OpenSockets() const { return int(sockets_.size()); }
  std::size_t Queued(int fd) const;
  bool Broadcasting(int fd) const;
  int ReceiveBufferOf(int fd) const;

  // SocketApi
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
  struct Queued_ {
    SockAddr from;
    std::string payload;
  };
  struct Sock {
    bool bound = false;
    bool broadcast = false;
    bool connected = false;
    int receiveBuffer = 0;
    SockAddr local;
    SockAddr remote;
    std::deque<Queued_> queue;
    std::uint64_t reads = 0;
    bool kickPending = false;
  };

  int Fail(int code);
  Sock* Find(int fd);
  bool Local(std::uint32_t ip) const;
  bool PortTaken(std::uint32_t ip, std::uint16_t port) const;
  std::uint16_t EphemeralPort();
  void Enqueue(std::uint16_t toPort, SockAddr from, const std::string& payload);
  void Kick(int fd);

  VirtualLoop& loop_;
  std::set<std::uint32_t> locals_;
  std::set<std::pair<std::uint32_t, std::uint16_t>> held_;
  std::map<int, Sock> sockets_;
  std::map<EventLoop::Handle, std::pair<int, std::function<void()>>> watches_;
  EventLoop::Handle nextWatch_ = 1;
  int nextFd_ = 1000;
  std::uint16_t nextPort_ = 49152;
  int lastError_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Datagrams on their way: like the kernel, a socket has them queued from their arrival time on,
  // also while the program pauses and no timer runs.
  struct InFlight {
    std::int64_t arrivalMs;
    std::uint16_t toPort;
    SockAddr from;
    std::string payload;
    std::uint64_t id;
  };
  std::vector<InFlight> inFlight_;
  std::uint64_t nextFlight_ = 0;
  void ArriveDue();
  void Arrive(std::uint64_t id);
};

}  // namespace tovik
