// TcmSocket on the real POSIX layer over the loopback interface, polled by the virtual loop: the
// parts where the kernel's behaviour matters (errno codes, truncated datagrams, the receive queue,
// TCP peers and pending connects). Ports are chosen by the kernel, so nothing clashes with
// programs or tests running beside these.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/SocketErrors.h"
#include "platform/posix/PosixSockets.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/VirtualLoop.h"
#include "transport/Cmsocket.h"

namespace tovik {
namespace {

constexpr std::uint32_t kLoopback = Ip(127, 0, 0, 1);

// A plain socket of the test's own, on 127.0.0.1.
struct Plain {
  // -1 stands for no socket; Close resets it to -1, so an explicit Close followed by the
  // destructor closes only once.
  int fd = -1;
  explicit Plain(int type) { fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0); }
  ~Plain() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Port and address go in network byte order, as bind, connect and sendto need them.
  static sockaddr_in Addr(std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
  }
  // Port 0 lets the kernel pick a free port. `reuse` must set SO_REUSEADDR before bind, so that
  // two sockets can bind the same client port, as PeerFromTheSameAddressAndPortTakesOverItsEntry
  // does.
  bool Bind(std::uint16_t port, bool reuse = false) {
    int one = 1;
    if (reuse) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = Addr(port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  bool Connect(std::uint16_t port) {
    sockaddr_in sa = Addr(port);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  }
  // Reads back the port that the kernel picked for a bind to port 0, in host order.
  std::uint16_t Port() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return ntohs(sa.sin_port);
  }
  void SendTo(std::uint16_t port, const std::string& data) {
    sockaddr_in sa = Addr(port);
    ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  }
};

// Each socket callback is recorded as text in `events`, in the order it fires, so tests can
// compare whole sequences; received bytes, accepted peers and discarded peers are kept apart.
struct RealSocketTest : ::testing::Test {
  VirtualLoop loop;
  FakeHost host;
  std::unique_ptr<TcmSocket> sock;
  std::vector<std::string> events;
  std::vector<std::string> data;
  std::vector<cm_Connection> accepted, discarded;
  int lastPeerSocket = -1;
  std::uint16_t lastPeerPort = 0;

  void SetUp() override {
    // Host facts of the test: loopback is the interface of 127.0.0.1.
    host.names["bench-pc"] = {kLoopback};
    host.interfaces[kLoopback] = "lo";
    // The socket is created after the host is set and, in TearDown, destroyed before the host is
    // cleared, so the host is set for the socket's whole life.
    SetHost(&host);
    sock = std::make_unique<TcmSocket>("Sock", loop);
    sock->OnError = [this](TcmSocket*, int code, const char* text) {
      events.push_back("error " + std::to_string(code) + " " + text);
    };
    sock->OnActiveChanged = [this](TcmSocket* s) {
      events.push_back(std::string("active ") + (s->Active() ? "true" : "false"));
    };
    // The payload is copied by length, and the peer's socket and port are kept so that tests can
    // check where data came from.
    sock->OnReceive = [this](TcmSocket*, int peer, std::uint16_t port, std::uint32_t,
                             const char* buf, int len) {
      lastPeerSocket = peer;
      lastPeerPort = port;
      data.emplace_back(buf, std::size_t(len));
    };
    sock->OnAccept = [this](TcmSocket*, int s, std::uint32_t ip, std::uint16_t port) {
      accepted.push_back({s, ip, port});
    };
    sock->OnDiscard = [this](TcmSocket*, int s, std::uint32_t ip, std::uint16_t port) {
      discarded.push_back({s, ip, port});
    };
    sock->LocalHost = "127.0.0.1";
  }
  void TearDown() override {
    sock.reset();
    SetHost(nullptr);
  }
  // Runs the loop until `done` holds; the kernel answers on loopback at once, so this is short.
  bool Spin(const std::function<bool()>& done) {
    // A wall-clock limit of 5 seconds bounds the spin, while the loop moves one virtual step at a
    // time. done() is checked once more after the loop, so a success on the last step still
    // counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) loop.AdvanceBy(1);
    return done();
  }
  bool Has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
};

// Several errno values share one Winsock number (EWOULDBLOCK, EAGAIN and EINPROGRESS give 10035;
// EBADF and ENOTSOCK give 10038). An errno without a mapping becomes 20000 plus the errno: ENOSYS,
// which is 38 on Linux, gives 20038.
TEST(WinsockCodes, ErrnoMapsToTheTableCodes) {
  struct Case {
    int e, code;
  } cases[] = {
      {EADDRINUSE, 10048},
      {EACCES, 10013},
      {EMSGSIZE, 10040},
      {EWOULDBLOCK, 10035},
      {EAGAIN, 10035},
      {EINPROGRESS, 10035},
      {EBADF, 10038},
      {ENOTSOCK, 10038},
      {EADDRNOTAVAIL, 10049},
      {ECONNREFUSED, 10061},
      {ENETUNREACH, 10051},
      {EHOSTUNREACH, 10065},
      {ECONNRESET, 10054},
      {ENOTCONN, 10057},
      {EISCONN, 10056},
      {EINVAL, 10022},
      {EMFILE, 10024},
      {ENOBUFS, 10055},
      {ETIMEDOUT, 10060},
      {EAFNOSUPPORT, 10047},
      {EPROTONOSUPPORT, 10043},
      {EOPNOTSUPP, 10045},
      {EDESTADDRREQ, 10039},
      {EFAULT, 10014},
      {EINTR, 10004},
      {EALREADY, 10037},
      {EPROTOTYPE, 10041},
      {ENETDOWN, 10050},
      {ECONNABORTED, 10053},
      {EHOSTDOWN, 10064},
      {ESHUTDOWN, 10058},
      // An errno without a Winsock twin lands outside the table instead of borrowing a text.
      {ENOSYS, 20000 + ENOSYS},
      {EDEADLK, 20000 + EDEADLK},
  };
  for (const auto& c : cases) EXPECT_EQ(WinsockCodeOf(c.e), c.code) << c.e;
}

TEST_F(RealSocketTest, UdpBindsToTheInterfaceAddressAndReadsItBack) {
  // The kernel's receive queue must hold at least 1 << 20 = 1048576 bytes although only 65535 is
  // asked here, so its size does not follow SetBufferSize.
  sock->SetBufferSize(65535);
  sock->SetActive(true);
  ASSERT_TRUE(sock->Active()) << (events.empty() ? "" : events.back());
  EXPECT_EQ(sock->LocalHost, "127.0.0.1");
  EXPECT_GT(sock->LocalPort, 0);
  int rcvbuf = 0;
  socklen_t len = sizeof rcvbuf;
  ::getsockopt(sock->Socket(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, &len);
  EXPECT_GE(rcvbuf, 1 << 20);
  int broadcast = 0;
  len = sizeof broadcast;
  ::getsockopt(sock->Socket(), SOL_SOCKET, SO_BROADCAST, &broadcast, &len);
  EXPECT_EQ(broadcast, 1);
}

// The holder takes a kernel-chosen port first and the socket is given that port, so its bind fails
// with EADDRINUSE, which becomes 10048. The order is part of the check: a code-0 notice, then the
// inactive state, then the bind error with its text.
TEST_F(RealSocketTest, PortInUseReportsTheTableTextsInOrder) {
  Plain holder(SOCK_DGRAM);
  ASSERT_TRUE(holder.Bind(0));
  sock->LocalPort = holder.Port();
  sock->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "error 0 !!!!!!!!socket closed for error2740",
                        "active false",
                        "error 10048 bind() failed : The specified address is already in "
                        "use(地址已使用).",
                    }));
  EXPECT_FALSE(sock->Active());
  // After the failure no descriptor is kept.
  EXPECT_EQ(sock->Socket(), -1);
}

// The raw kinds open no socket, whatever the kernel would allow this process: they fail the way a
// layer without them fails, with nothing left half-open.
TEST_F(RealSocketTest, RawKindsFailToOpenAsAnUnsupportedSocketType) {
  // Each raw kind must report 10044 and stay closed; events are cleared so that each kind's
  // sequence is compared alone.
  for (const TcmSocketProtocol raw : {cmICMP, cmIGMP, cmRawIP}) {
    SCOPED_TRACE(static_cast<int>(raw));
    events.clear();
    sock->Protocol = raw;
    sock->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "error 10044 socket() failed : The specified socket type is not "
                          "supported in this address family.",
                      }));
    EXPECT_FALSE(sock->Active());
    EXPECT_EQ(sock->Socket(), -1);
  }
}

// With a 100-byte buffer, the 300 short datagrams "d0" to "d299" all arrive in order from the
// kernel's queue. The 101-byte one does not fit, so it is reported as 10040 and not delivered;
// "last" still arrives, making 301 deliveries, and the socket stays active.
TEST_F(RealSocketTest, EveryQueuedDatagramIsDeliveredAndAnOversizedOneIsDropped) {
  sock->SetBufferSize(100);
  sock->SetActive(true);
  ASSERT_TRUE(sock->Active());
  Plain peer(SOCK_DGRAM);
  ASSERT_TRUE(peer.Bind(0));
  for (int i = 0; i < 300; ++i)
    peer.SendTo(std::uint16_t(sock->LocalPort), "d" + std::to_string(i));
  peer.SendTo(std::uint16_t(sock->LocalPort), std::string(101, 'x'));
  peer.SendTo(std::uint16_t(sock->LocalPort), "last");
  ASSERT_TRUE(Spin([&] { return !data.empty() && data.back() == "last"; }));
  ASSERT_EQ(data.size(), 301u);
  EXPECT_EQ(data[0], "d0");
  EXPECT_EQ(data[299], "d299");
  EXPECT_EQ(lastPeerPort, peer.Port());
  EXPECT_TRUE(
      Has("error 10040 recvfrom() failed : The socket is message oriented, and the "
          "message is larger than the maximum supported by the underlying "
          "transport.(消息过长)"));
  EXPECT_TRUE(sock->Active());
}

// An accept is announced as a code-0 "FD_ACCEPT" event, followed by OnAccept with the client's own
// address and port; the peer is then listed in Connections().
TEST_F(RealSocketTest, TcpServerRegistersPeersOnFirstWritabilityAndDiscardsThemOnClose) {
  sock->Protocol = cmTcpServer;
  sock->SetActive(true);
  ASSERT_TRUE(sock->Active());
  const auto port = std::uint16_t(sock->LocalPort);

  Plain client(SOCK_STREAM);
  ASSERT_TRUE(client.Connect(port));
  ASSERT_TRUE(Spin([&] { return accepted.size() == 1; }));
  EXPECT_TRUE(Has("error 0 Message:FD_ACCEPT"));
  EXPECT_EQ(accepted[0].ip, kLoopback);
  EXPECT_EQ(accepted[0].port, client.Port());
  ASSERT_EQ(sock->Connections().size(), 1u);

  ASSERT_EQ(::send(client.fd, "hello", 5, 0), 5);
  ASSERT_TRUE(Spin([&] { return data.size() == 1; }));
  EXPECT_EQ(data[0], "hello");
  // Data carries the peer's socket number, and that same number is what SendTo takes to answer the
  // peer.
  EXPECT_EQ(lastPeerSocket, accepted[0].socket) << "data arrives with the peer's own socket";
  EXPECT_EQ(lastPeerPort, client.Port());
  EXPECT_TRUE(sock->SendTo(accepted[0].socket, "back", 0));
  char reply[8] = {};
  EXPECT_EQ(::recv(client.fd, reply, sizeof reply, 0), 4);

  // The client's close reaches the server as end of stream: the peer is discarded with the socket
  // and port it was accepted with, and the listener stays open.
  client.Close();
  ASSERT_TRUE(Spin([&] { return discarded.size() == 1; }));
  EXPECT_EQ(discarded[0].socket, accepted[0].socket);
  EXPECT_EQ(discarded[0].port, accepted[0].port);
  EXPECT_TRUE(sock->Connections().empty());
  EXPECT_TRUE(sock->Active()) << "a server outlives its peers";
}

TEST_F(RealSocketTest, PeerFromTheSameAddressAndPortTakesOverItsEntry) {
  sock->Protocol = cmTcpServer;
  sock->SetActive(true);
  ASSERT_TRUE(sock->Active());
  // A second listener lets the same client port hold two connections at once.
  Plain other(SOCK_STREAM);
  // Both client sockets bind the same port with SO_REUSEADDR; since they connect to different
  // listeners, the two connections are distinct to the kernel.
  ASSERT_TRUE(other.Bind(0));
  ASSERT_EQ(::listen(other.fd, 1), 0);

  Plain first(SOCK_STREAM);
  ASSERT_TRUE(first.Bind(0, true));
  const auto clientPort = first.Port();
  ASSERT_TRUE(first.Connect(std::uint16_t(sock->LocalPort)));
  ASSERT_TRUE(Spin([&] { return accepted.size() == 1; }));

  Plain second(SOCK_STREAM);
  ASSERT_TRUE(second.Bind(clientPort, true));
  ASSERT_TRUE(second.Connect(other.Port()));
  // This connection is accepted by the test, not by sock, and handed in by hand through
  // reg_connections; the test closes it itself at the end.
  int again = ::accept(other.fd, nullptr, nullptr);
  ASSERT_GE(again, 0);
  // Registering a socket whose address and port match an existing entry replaces that entry's
  // socket instead of adding one, and no second OnAccept fires. Unregistering then discards the
  // entry, reporting the new socket.
  sock->reg_connections(again, true);
  EXPECT_EQ(accepted.size(), 1u) << "not announced again";
  ASSERT_EQ(sock->Connections().size(), 1u);
  EXPECT_EQ(sock->Connections()[0].socket, again);
  EXPECT_EQ(sock->Connections()[0].port, clientPort);
  sock->reg_connections(again, false);
  ASSERT_EQ(discarded.size(), 1u);
  EXPECT_EQ(discarded[0].socket, again);
  ::close(again);
}

// A peer's reset is reported to the error handler; when that handler closes the server, the peer
// went with it, and the number of its socket may be reused at once: it must not be closed again.
TEST_F(RealSocketTest, ResetPeerWhoseErrorHandlerClosedTheServerIsNotClosedTwice) {
  sock->Protocol = cmTcpServer;
  sock->SetActive(true);
  Plain client(SOCK_STREAM);
  ASSERT_TRUE(client.Connect(std::uint16_t(sock->LocalPort)));
  ASSERT_TRUE(Spin([&] { return accepted.size() == 1; }));
  const int peer = accepted[0].socket;

  // Stays -1 until the handler has run once; code-0 notices are ignored so that only the reset's
  // error acts.
  int reused = -1;
  sock->OnError = [&](TcmSocket* s, int code, const char*) {
    if (code == 0 || reused != -1) return;
    s->SetActive(false);
    // Some other part of the program opens a file and gets the peer's old number.
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // dup2 places /dev/null on the peer's old number, as a reuse of that number elsewhere in the
    // program would.
    reused = ::dup2(file, peer);
    ::close(file);
  };
  // Linger on with a time of 0 makes the close send a reset instead of an orderly end.
  linger abort{1, 0};
  ::setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  client.Close();  // a reset
  ASSERT_TRUE(Spin([&] { return reused != -1; }));
  ASSERT_EQ(reused, peer);
  // Extra loop steps give the server the chance to close the number a second time; F_GETFD
  // returning -1 would show that it did.
  loop.AdvanceBy(10);
  EXPECT_NE(::fcntl(reused, F_GETFD), -1) << "the reused number was closed";
  ::close(reused);
}

// Turning the server off closes each peer without calling OnDiscard, and empties Connections();
// the client then reads 0 bytes, the end of its stream.
TEST_F(RealSocketTest, ClosingTheServerClosesItsPeersWithoutDiscarding) {
  sock->Protocol = cmTcpServer;
  sock->SetActive(true);
  Plain client(SOCK_STREAM);
  ASSERT_TRUE(client.Connect(std::uint16_t(sock->LocalPort)));
  ASSERT_TRUE(Spin([&] { return accepted.size() == 1; }));
  sock->SetActive(false);
  EXPECT_TRUE(discarded.empty());
  EXPECT_TRUE(sock->Connections().empty());
  char c;
  EXPECT_EQ(::recv(client.fd, &c, 1, 0), 0) << "the peer's connection was closed";
}

// On loopback the connect may finish at once or be left pending. A descriptor exists right after
// SetActive, while Active() turns true only when the connect completes.
TEST_F(RealSocketTest, TcpClientBecomesActiveWhenItsConnectCompletes) {
  Plain server(SOCK_STREAM);
  ASSERT_TRUE(server.Bind(0));
  ASSERT_EQ(::listen(server.fd, 1), 0);
  sock->Protocol = cmTcpClient;
  sock->RemoteHost = "127.0.0.1";
  sock->RemotePort = server.Port();
  sock->SetActive(true);
  ASSERT_NE(sock->Socket(), -1);
  ASSERT_TRUE(Spin([&] { return sock->Active(); }));
  EXPECT_TRUE(Has("active true"));
  // rfind at position 0 is a prefix test. The pending path reports the would-block error 10035
  // first, and then the "FD_CONNECT" notice.
  if (!events.empty() && events[0].rfind("error 10035 connect() failed", 0) == 0) {
    // The usual case: the connect was pending and was reported as would-block, then announced.
    EXPECT_TRUE(Has("error 0 Message:FD_CONNECT"));
  }
  int conn = ::accept(server.fd, nullptr, nullptr);
  ASSERT_GE(conn, 0);
  ASSERT_EQ(::send(conn, "ping", 4, 0), 4);
  ASSERT_TRUE(Spin([&] { return data.size() == 1; }));
  EXPECT_EQ(data[0], "ping");
  EXPECT_EQ(lastPeerPort, server.Port());
  EXPECT_TRUE(sock->Send("pong", 4));
  ::close(conn);
  // The server side's close makes the client go inactive and give up its descriptor.
  ASSERT_TRUE(Spin([&] { return !sock->Active(); })) << "the peer's close closes the client";
  EXPECT_EQ(sock->Socket(), -1);
}

// A port is bound and freed again, so that nothing listens on it. The refusal shows either at once
// from connect() as 10061, or later as an event whose code holds kFdConnect in the low 16 bits and
// 10061 above them.
TEST_F(RealSocketTest, RefusedConnectIsReportedAsAnEventCarryingAnError) {
  Plain gone(SOCK_STREAM);
  ASSERT_TRUE(gone.Bind(0));
  const auto port = gone.Port();
  gone.Close();  // nothing listens there now
  sock->Protocol = cmTcpClient;
  sock->RemoteHost = "127.0.0.1";
  sock->RemotePort = port;
  sock->SetActive(true);
  const std::string refusedEvent =
      "error " + std::to_string(int(kFdConnect | (10061u << 16))) + " 1035 : 未知错误";
  const std::string refusedAtOnce =
      "error 10061 connect() failed : The attempt to connect was forcefully rejected.(连接被拒绝)";
  ASSERT_TRUE(Spin([&] { return Has(refusedEvent) || Has(refusedAtOnce); }));
  EXPECT_FALSE(sock->Active());
}

}  // namespace
}  // namespace tovik
