/*
 * Simulates datagram sockets in memory, driven by a VirtualLoop's clock. Sockets live in a map
 * keyed by descriptor. Bind, Connect and SendTo assign local addresses; SendTo records each
 * datagram in sent and loops back what the PC sends to itself, while Deliver schedules datagrams
 * from elsewhere to arrive after a delay. Arrivals go through Enqueue into each matching socket's
 * queue, and Kick announces queued data to the callbacks registered with Watch at the next turn of
 * the loop. Failing calls return -1 and leave the code in lastError_.
 */
#include "platform/virtual/FakeNetwork.h"

#include <algorithm>
#include <cstring>

namespace tovik {

namespace {
constexpr int kNotSocket = 10038;
constexpr int kInvalid = 10022;
constexpr int kWouldBlock = 10035;
constexpr int kMsgSize = 10040;
constexpr int kAddrInUse = 10048;
constexpr int kAddrNotAvail = 10049;
constexpr int kNoPermission = 10013;
constexpr int kTypeNotSupported = 10044;
constexpr int kNotConnected = 10057;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
}  // namespace

FakeNetwork::FakeNetwork(VirtualLoop& loop) : loop_(loop) {}

// Callbacks still waiting in the loop hold the shared flag, find it false and return without
// touching the destroyed network.
FakeNetwork::~FakeNetwork() {
  *alive_ = false;
}

void FakeNetwork::AddLocalAddress(std::uint32_t ip) {
  locals_.insert(ip);
}

void FakeNetwork::HoldPort(std::uint32_t ip, std::uint16_t port) {
  held_.insert({ip, port});
}

// Every failing call goes through here: -1 as the result, the reason in lastError_.
int FakeNetwork::Fail(int code) {
  lastError_ = code;
  return -1;
}

FakeNetwork::Sock* FakeNetwork::Find(int fd) {
  auto it = sockets_.find(fd);
  return it == sockets_.end() ? nullptr : &it->second;
}

bool FakeNetwork::Local(std::uint32_t ip) const {
  // Besides the added addresses, any address whose first number is 127 counts as local.
  return locals_.count(ip) || (ip & 0xFF) == 127;
}

// A port is taken for an address when a held or bound socket uses it on that address or on the
// wildcard address (or the request is for the wildcard address).
bool FakeNetwork::PortTaken(std::uint32_t ip, std::uint16_t port) const {
  auto clash = [&](std::uint32_t other) { return other == ip || other == 0 || ip == 0; };
  for (const auto& [hip, hport] : held_) {
    if (hport == port && clash(hip)) return true;
  }
  for (const auto& [fd, s] : sockets_) {
    if (s.bound && s.local.port == port && clash(s.local.ip)) return true;
  }
  return false;
}

// Skips ports taken on any address, then moves the counter past the port it hands out, so the next
// call starts after it.
std::uint16_t FakeNetwork::EphemeralPort() {
  while (PortTaken(0, nextPort_)) ++nextPort_;
  return nextPort_++;
}

std::size_t FakeNetwork::Queued(int fd) const {
  auto it = sockets_.find(fd);
  return it == sockets_.end() ? 0 : it->second.queue.size();
}

bool FakeNetwork::Broadcasting(int fd) const {
  auto it = sockets_.find(fd);
  return it != sockets_.end() && it->second.broadcast;
}

int FakeNetwork::ReceiveBufferOf(int fd) const {
  auto it = sockets_.find(fd);
  return it == sockets_.end() ? 0 : it->second.receiveBuffer;
}

// Only datagram sockets exist here; the second argument is ignored.
int FakeNetwork::Open(SockKind kind, int) {
  if (kind != SockKind::Datagram) return Fail(kTypeNotSupported);
  // Descriptors come from a counter and are never reused within one network.
  int fd = nextFd_++;
  sockets_[fd] = Sock{};
  return fd;
}

int FakeNetwork::SetBroadcast(int fd, bool on) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  s->broadcast = on;
  return 0;
}

int FakeNetwork::SetReceiveBuffer(int fd, int bytes) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  s->receiveBuffer = bytes;
  return 0;
}

int FakeNetwork::Bind(int fd, SockAddr local) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  // A socket can be bound only once.
  if (s->bound) return Fail(kInvalid);
  if (local.ip != 0 && !Local(local.ip)) return Fail(kAddrNotAvail);
  if (local.port != 0 && PortTaken(local.ip, local.port)) return Fail(kAddrInUse);
  // Port zero asks for an ephemeral port, as with real sockets.
  if (local.port == 0) local.port = EphemeralPort();
  s->local = local;
  s->bound = true;
  return 0;
}

int FakeNetwork::Connect(int fd, SockAddr remote) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  // Connecting an unbound socket first binds it to the wildcard address and an ephemeral port, so
  // GetSockName succeeds afterwards.
  if (!s->bound) {
    s->local = SockAddr{0, EphemeralPort()};
    s->bound = true;
  }
  // Connect only records the peer: Send uses it as the destination and Enqueue filters incoming
  // datagrams by it.
  s->remote = remote;
  s->connected = true;
  return 0;
}

int FakeNetwork::Listen(int fd, int) {
  return Fail(Find(fd) ? 10045 : kNotSocket);
}
int FakeNetwork::Accept(int fd, SockAddr*) {
  return Fail(Find(fd) ? 10045 : kNotSocket);
}

int FakeNetwork::SendTo(int fd, const void* data, int length, SockAddr to) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  // The checks run in this order: size, then broadcast permission, then the implicit bind, so a
  // refused send leaves the socket unbound.
  if (length > kMaxDatagram) return Fail(kMsgSize);
  if (to.ip == kAllOnes && !s->broadcast) return Fail(kNoPermission);
  if (!s->bound) {
    s->local = SockAddr{0, EphemeralPort()};
    s->bound = true;
  }
  SockAddr from = s->local;
  // A wildcard sender is given the first local address, so receivers see a concrete source
  // whenever a local address exists.
  if (from.ip == 0 && !locals_.empty()) from.ip = *locals_.begin();
  Datagram d{from, to, std::string(static_cast<const char*>(data), std::size_t(length)),
             loop_.NowMs()};
  sent.push_back(d);
  if (onSend) onSend(d);
  // What the PC sends to itself (its broadcasts, its own addresses) comes back to it.
  if ((to.ip == kAllOnes && loopBroadcasts) || (to.ip != kAllOnes && Local(to.ip))) {
    Enqueue(to.port, from, d.payload);
  }
  return length;
}

int FakeNetwork::Send(int fd, const void* data, int length) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  if (!s->connected) return Fail(kNotConnected);
  return SendTo(fd, data, length, s->remote);
}

void FakeNetwork::Deliver(SockAddr from, std::uint16_t toPort, std::string payload, int delayMs) {
  // The lambda copies the shared flag rather than relying on the network, so it can check liveness
  // after the network is gone.
  auto alive = alive_;
  const std::uint64_t id = nextFlight_++;
  // A negative delay arrives as if it were due now.
  inFlight_.push_back({loop_.NowMs() + std::max(delayMs, 0), toPort, from, std::move(payload), id});
  loop_.After(delayMs, [this, alive, id] {
    if (*alive) Arrive(id);
  });
}

void FakeNetwork::Arrive(std::uint64_t id) {
  // Everything due before it arrives first, in order.
  ArriveDue();
  // If ArriveDue has already delivered this datagram, the search finds nothing and the call ends.
  for (auto it = inFlight_.begin(); it != inFlight_.end(); ++it) {
    if (it->id != id) continue;
    InFlight d = std::move(*it);
    inFlight_.erase(it);
    Enqueue(d.toPort, d.from, d.payload);
    return;
  }
}

// Delivers each in-flight datagram whose time has come, earliest first; among equal times the
// earlier Deliver wins, because only a strictly earlier time replaces the pick. Example: with
// datagrams due at 30, 10 and 10 ms and the clock at 20, the two due at 10 arrive in their order
// and the one due at 30 stays.
void FakeNetwork::ArriveDue() {
  while (!inFlight_.empty()) {
    auto first = inFlight_.begin();
    for (auto it = inFlight_.begin(); it != inFlight_.end(); ++it) {
      if (it->arrivalMs < first->arrivalMs) first = it;
    }
    if (first->arrivalMs > loop_.NowMs()) return;
    InFlight d = std::move(*first);
    inFlight_.erase(first);
    Enqueue(d.toPort, d.from, d.payload);
  }
}

// Only the destination port decides, not the address. Each bound socket on that port gets its own
// copy, and a connected socket takes only datagrams from its peer.
void FakeNetwork::Enqueue(std::uint16_t toPort, SockAddr from, const std::string& payload) {
  for (auto& [fd, s] : sockets_) {
    if (!s.bound || s.local.port != toPort) continue;
    if (s.connected && (s.remote.ip != from.ip || s.remote.port != from.port)) continue;
    s.queue.push_back(Queued_{from, payload});
    Kick(fd);
  }
}

// Announces a socket with queued data to its watchers at the next turn of the loop; it is
// announced again while data remains and the watchers keep reading.
void FakeNetwork::Kick(int fd) {
  Sock* s = Find(fd);
  // At most one announcement is pending per socket, and none when nothing is queued.
  if (!s || s->kickPending || s->queue.empty()) return;
  s->kickPending = true;
  auto alive = alive_;
  loop_.After(0, [this, alive, fd] {
    if (!*alive) return;
    Sock* s = Find(fd);
    if (!s) return;
    s->kickPending = false;
    const std::uint64_t readsBefore = s->reads;
    // The callbacks are copied first, because a callback may Watch, Unwatch or Close and so change
    // watches_.
    std::vector<std::function<void()>> callbacks;
    for (const auto& [h, w] : watches_) {
      if (w.first == fd) callbacks.push_back(w.second);
    }
    if (callbacks.empty()) return;
    for (const auto& cb : callbacks) {
      // A callback that closed the socket ends the round.
      if (!Find(fd)) return;
      cb();
    }
    s = Find(fd);
    // Another round follows only if a watcher read something; a watcher that ignores the data is
    // not called again until new data arrives.
    if (s && s->reads != readsBefore) Kick(fd);
  });
}

int FakeNetwork::RecvFrom(int fd, void* buffer, int size, SockAddr* from) {
  // Due datagrams are brought in first, so a read sees them even before the loop runs their
  // timers.
  ArriveDue();
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  if (s->queue.empty()) return Fail(kWouldBlock);
  Queued_ d = std::move(s->queue.front());
  s->queue.pop_front();
  ++s->reads;
  // The datagram is removed even when it does not fit the buffer, and the read fails with the
  // message-size code.
  if (int(d.payload.size()) > size) return Fail(kMsgSize);
  std::memcpy(buffer, d.payload.data(), d.payload.size());
  if (from) *from = d.from;
  return int(d.payload.size());
}

int FakeNetwork::Recv(int fd, void* buffer, int size) {
  return RecvFrom(fd, buffer, size, nullptr);
}

int FakeNetwork::GetSockName(int fd, SockAddr* local) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  if (!s->bound) return Fail(kInvalid);
  if (local) *local = s->local;
  return 0;
}

int FakeNetwork::GetPeerName(int fd, SockAddr* peer) {
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  if (!s->connected) return Fail(kNotConnected);
  if (peer) *peer = s->remote;
  return 0;
}

int FakeNetwork::Close(int fd) {
  if (!sockets_.erase(fd)) return Fail(kNotSocket);
  // Watches on the closed descriptor go with it, so no callback fires for it afterwards.
  for (auto it = watches_.begin(); it != watches_.end();) {
    it = it->second.first == fd ? watches_.erase(it) : std::next(it);
  }
  return 0;
}

int FakeNetwork::Peek(int fd) {
  ArriveDue();
  Sock* s = Find(fd);
  if (!s) return Fail(kNotSocket);
  // Returns the size of the next datagram, or 0 when none is queued.
  return s->queue.empty() ? 0 : int(s->queue.front().payload.size());
}

int FakeNetwork::Writable(int fd) {
  // Sends never wait here, so any open socket counts as writable.
  return Find(fd) ? 1 : Fail(kNotSocket);
}

EventLoop::Handle FakeNetwork::Watch(EventLoop&, int fd, std::function<void()> cb) {
  EventLoop::Handle h = nextWatch_++;
  watches_[h] = {fd, std::move(cb)};
  // A socket that already holds data is announced to the new watcher at the next turn.
  Kick(fd);
  return h;
}

void FakeNetwork::Unwatch(EventLoop&, EventLoop::Handle handle) {
  watches_.erase(handle);
}

}  // namespace tovik
