// TcmSocket as a UDP endpoint on the in-memory network and the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/FormFixture.h"
#include "transport/Cmsocket.h"

namespace tovik {
namespace {

constexpr std::uint32_t kPcIp = Ip(198, 18, 0, 1);
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// One component on the bench PC with every event recorded in order.
struct UdpSocketTest : ::testing::Test {
  // The virtual clock: datagrams handed to the network reach OnReceive only when RunDue or
  // AdvanceBy runs the loop, so a test can queue several datagrams or swap handlers before
  // anything is delivered.
  VirtualLoop loop;
  FakeHost host;
  // Declared after loop so it is built from a live loop; sock is reset in TearDown, so the
  // component's close still reaches this network before net and loop are destroyed.
  FakeNetwork net{loop};
  std::unique_ptr<TcmSocket> sock;
  // Kept in arrival order so tests can check the exact sequence of reports, for example the close
  // report coming before the bind error.
  std::vector<std::string> events;  // "error <code> <text>", "active <bool>", "receive ..."
  // One record per OnReceive call; nulAfter is true when the byte just past the reported length is
  // zero.
  struct Received {
    int peerSocket;
    std::uint16_t port;
    std::uint32_t ip;
    std::string data;
    bool nulAfter;
  };
  std::vector<Received> received;

  // The fake host and network are installed before the component is made, and TearDown removes
  // them only after it is destroyed.
  void SetUp() override {
    SetUpBenchPc(host, net);
    SetHost(&host);
    SetSockets(&net);
    sock = std::make_unique<TcmSocket>("MySocket", loop);
    sock->OnError = [this](TcmSocket*, int code, const char* text) {
      events.push_back("error " + std::to_string(code) + " " + text);
    };
    sock->OnActiveChanged = [this](TcmSocket* s) {
      events.push_back(std::string("active ") + (s->Active() ? "true" : "false"));
    };
    sock->OnReceive = [this](TcmSocket*, int peer, std::uint16_t port, std::uint32_t ip,
                             const char* buf, int len) {
      // Reading buf[len] needs at least len+1 readable bytes; the tests expect a zero there after
      // every delivery.
      received.push_back({peer, port, ip, std::string(buf, std::size_t(len)), buf[len] == 0});
    };
  }
  // The reset comes first so the destructor's close and its "active false" report still go through
  // the installed network and the live events vector.
  void TearDown() override {
    sock.reset();
    SetHost(nullptr);
    SetSockets(nullptr);
  }
  // LocalPort is set before SetActive because opening binds to that port; 65535 is the buffer size
  // the window's socket ends up with.
  void OpenOnPort(int port = 5000) {
    sock->SetBufferSize(65535);
    sock->LocalPort = port;
    sock->SetActive(true);
  }
};

// A fresh component has no descriptor (-1) and no receive buffer until it is opened; MaxBufSize
// starts at 2048 and LocalHost at "0".
TEST_F(UdpSocketTest, DefaultsOfAFreshComponent) {
  EXPECT_EQ(sock->Protocol, cmUDP);
  EXPECT_FALSE(sock->RelayDump);
  EXPECT_EQ(sock->Socket(), -1);
  EXPECT_EQ(sock->BufOffset(), 0);
  EXPECT_EQ(sock->RemotePort, 0);
  EXPECT_EQ(sock->RemoteHost, "");
  EXPECT_EQ(sock->LocalPort, 0);
  EXPECT_EQ(sock->LocalHost, "0");
  EXPECT_EQ(sock->MaxBufSize(), 2048);
  EXPECT_FALSE(sock->Active());
  EXPECT_EQ(sock->Buffer(), nullptr);
}

// Opening with LocalHost "0" rewrites LocalHost to the host's address, turns broadcast on and asks
// for a receive queue of at least 1 << 20, that is 1048576 bytes.
TEST_F(UdpSocketTest, FreshComponentBindsToTheHostAddressWithBroadcastAndLargeQueue) {
  OpenOnPort(5000);
  ASSERT_TRUE(sock->Active());
  EXPECT_EQ(sock->LocalHost, "198.18.0.1");
  EXPECT_EQ(sock->LocalPort, 5000);
  EXPECT_TRUE(net.Broadcasting(sock->Socket()));
  EXPECT_GE(net.ReceiveBufferOf(sock->Socket()), 1 << 20);
  ASSERT_NE(sock->Buffer(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"active true"}));
}

// Binding to port 0 lets the network choose a port, which opening writes back into LocalPort.
TEST_F(UdpSocketTest, PortZeroReadsBackThePortTheLayerChose) {
  OpenOnPort(0);
  ASSERT_TRUE(sock->Active());
  EXPECT_GT(sock->LocalPort, 0);
}

TEST_F(UdpSocketTest, PortInUseReportsCloseThenBindFailureInOrder) {
  net.HoldPort(kPcIp, 5000);
  OpenOnPort(5000);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "error 0 !!!!!!!!socket closed for error2740",
                        "active false",
                        "error 10048 bind() failed : The specified address is already in "
                        "use(地址已使用).",
                    }));
  EXPECT_FALSE(sock->Active());
  EXPECT_EQ(sock->Socket(), -1);
  EXPECT_EQ(net.OpenSockets(), 0);
  EXPECT_FALSE(sock->SendTo(kAllOnes, 5000, "AT\r\n", 4)) << "no socket: refused at the guard";
}

// A LocalHost that is not one of the host's addresses fails the bind with 10049; events[1] is the
// "active false" between the two reports.
TEST_F(UdpSocketTest, AddressThatIsNotLocalIsReportedAsUnavailable) {
  sock->LocalHost = "198.18.9.9";
  OpenOnPort(5000);
  EXPECT_FALSE(sock->Active());
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "error 0 !!!!!!!!socket closed for error2741");
  EXPECT_EQ(events[2],
            "error 10049 bind() failed : The specified address is not available from the local "
            "machine.(不能关联到指定地址)");
}

// Closing an already closed component reports nothing, and a second SetActive(true) keeps the
// first descriptor instead of opening another.
TEST_F(UdpSocketTest, OpeningTwiceOpensOnceAndClosingInactiveDoesNothing) {
  sock->SetActive(false);
  EXPECT_TRUE(events.empty());
  OpenOnPort(5000);
  int first = sock->Socket();
  sock->SetActive(true);
  EXPECT_EQ(sock->Socket(), first);
  EXPECT_EQ(net.OpenSockets(), 1);
  sock->SetActive(false);
  sock->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"active true", "active false"}));
  EXPECT_EQ(sock->Socket(), -1);
  EXPECT_NE(sock->Buffer(), nullptr) << "the buffer stays allocated after a close";
}

// Bind on a component with no descriptor fails with 10038 and does not change the active state.
TEST_F(UdpSocketTest, BindOnAClosedComponentFailsWithOnlyAReport) {
  EXPECT_FALSE(sock->Bind("198.18.0.1", 5000));
  EXPECT_EQ(
      events,
      (std::vector<std::string>{"error 10038 bind() failed : The descriptor is not a socket."}));
  EXPECT_FALSE(sock->Active());
}

// frame holds "AT\r\n", a zero byte, "tail" and a final zero. A length of 9 sends all nine bytes,
// including the embedded zero. A length of 0 sends only up to the first zero, which is the four
// bytes "AT\r\n". A null buffer is refused and nothing is sent, which is why net.sent holds
// exactly three entries.
TEST_F(UdpSocketTest, SendToCarriesExactlyTheBytesAndLengthZeroStopsAtTheFirstNul) {
  OpenOnPort(5000);
  const char frame[] = "AT\r\n\0tail";
  EXPECT_TRUE(sock->SendTo(kAllOnes, 5000, frame, 9));
  EXPECT_TRUE(sock->SendTo(kAllOnes, 5000, frame, 0));
  // The text form of the destination address is parsed; -1 with "x" is accepted and sent.
  EXPECT_TRUE(sock->SendTo("198.18.1.7", 6000, "x", -1));
  EXPECT_FALSE(sock->SendTo(kAllOnes, 5000, nullptr, 3));
  ASSERT_EQ(net.sent.size(), 3u);
  EXPECT_EQ(net.sent[0].payload, std::string(frame, 9));
  EXPECT_EQ(net.sent[0].to.ip, kAllOnes);
  EXPECT_EQ(net.sent[0].to.port, 5000);
  EXPECT_EQ(net.sent[0].from.ip, kPcIp);
  // The source port is the bound local port.
  EXPECT_EQ(net.sent[0].from.port, 5000);
  EXPECT_EQ(net.sent[1].payload, "AT\r\n");
  EXPECT_EQ(net.sent[2].to.ip, Ip(198, 18, 1, 7));
  EXPECT_EQ(net.sent[2].to.port, 6000);
}

// One byte over kMaxDatagram fails with 10040, and the component stays active.
TEST_F(UdpSocketTest, OversizedSendIsReportedWhileActiveWithoutClosing) {
  OpenOnPort(5000);
  std::string big(FakeNetwork::kMaxDatagram + 1, 'x');
  EXPECT_FALSE(sock->SendTo(kAllOnes, 5000, big.data(), int(big.size())));
  EXPECT_TRUE(sock->Active());
  EXPECT_EQ(events.back(),
            "error 10040 send to() failed : The socket is message oriented, and the message is "
            "larger than the maximum supported by the underlying transport.(消息过长)");
}

// The fourth datagram is addressed to port 5001, which this socket is not bound to, so only three
// of the four reach OnReceive.
TEST_F(UdpSocketTest, EveryQueuedDatagramIsDeliveredWithSenderAndNulAfterTheData) {
  OpenOnPort(5000);
  const SockAddr module{Ip(198, 18, 1, 1), 5000};
  net.Deliver(module, 5000, "<AA:BB>,+OK");
  net.Deliver(module, 5000, "second");
  net.Deliver(SockAddr{Ip(198, 18, 1, 2), 5001}, 5000, "third", 0);
  net.Deliver(module, 5001, "other port");
  loop.RunDue();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].data, "<AA:BB>,+OK");
  EXPECT_EQ(received[0].ip, module.ip);
  EXPECT_EQ(received[0].port, 5000);
  EXPECT_EQ(received[0].peerSocket, sock->Socket());
  EXPECT_EQ(received[1].data, "second");
  EXPECT_EQ(received[2].data, "third");
  EXPECT_EQ(received[2].ip, Ip(198, 18, 1, 2));
  EXPECT_EQ(received[2].port, 5001);
  for (const auto& r : received) EXPECT_TRUE(r.nulAfter);
  // Each read overwrites the address record, so after three reads it holds the third sender,
  // 198.18.1.2.
  EXPECT_EQ(sock->Address().ip, Ip(198, 18, 1, 2)) << "the address record holds the last sender";
}

// The senders use i as their last octet, 0 through 255. Five ticks are enough to drain all 256
// queued datagrams.
TEST_F(UdpSocketTest, ABurstOf256RepliesIsDeliveredInFull) {
  OpenOnPort(5000);
  for (int i = 0; i < 256; ++i) {
    net.Deliver(SockAddr{Ip(198, 18, 1, std::uint8_t(i)), 5000}, 5000, "reply" + std::to_string(i),
                i % 3);
  }
  loop.AdvanceBy(5);
  ASSERT_EQ(received.size(), 256u);
}

// A broadcast sent to the socket's own port comes back to it, with the bound address and port as
// the sender.
TEST_F(UdpSocketTest, OwnBroadcastComesBackFromTheBoundAddress) {
  OpenOnPort(5000);
  sock->SendTo(kAllOnes, 5000, "AT\r\n", 4);
  loop.RunDue();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].ip, kPcIp);
  EXPECT_EQ(received[0].port, 5000);
}

// With an 8-byte buffer the 9-byte datagram is reported as 10040 from recvfrom and dropped. The
// following 4-byte one still arrives, and the component stays open.
TEST_F(UdpSocketTest, DatagramLargerThanTheRoomIsReportedAndNotDelivered) {
  sock->SetBufferSize(8);
  sock->LocalPort = 5000;
  sock->SetActive(true);
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "123456789");
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "1234");
  loop.RunDue();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data, "1234");
  EXPECT_EQ(events.back(),
            "error 10040 recvfrom() failed : The socket is message oriented, and the message is "
            "larger than the maximum supported by the underlying transport.(消息过长)");
  EXPECT_TRUE(sock->Active());
}

// With RelayDump each read is written at BufOffset rather than at the start. After three 10-byte
// reads the offset is 10, 20 and then 30, and the buffer holds all three strings joined.
TEST_F(UdpSocketTest, RelayDumpAppendsReadsBehindEachOther) {
  sock->RelayDump = true;
  OpenOnPort(5000);
  for (const char* d : {"0123456789", "abcdefghij", "ABCDEFGHIJ"}) {
    net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, d);
  }
  std::vector<int> offsets;
  // The handler can still be replaced after Deliver, because delivery only happens when the loop
  // runs.
  sock->OnReceive = [&](TcmSocket* s, int, std::uint16_t, std::uint32_t, const char* buf, int len) {
    offsets.push_back(s->BufOffset());
    received.push_back({0, 0, 0, std::string(buf, std::size_t(len)), buf[len] == 0});
  };
  loop.RunDue();
  EXPECT_EQ(offsets, (std::vector<int>{10, 20, 30}));
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[1].data, "abcdefghij");
  EXPECT_EQ(std::string(sock->Buffer()), "0123456789abcdefghijABCDEFGHIJ");
}

// The first two 10-byte reads fill the 20-byte buffer and leave the offset at 20. With no room
// left, the third read is written from the start, so the offset ends at 10 and the buffer holds
// only that datagram.
TEST_F(UdpSocketTest, RelayDumpStartsOverWhenTheBufferIsFull) {
  sock->RelayDump = true;
  sock->SetBufferSize(20);
  sock->LocalPort = 5000;
  sock->SetActive(true);
  for (const char* d : {"0123456789", "abcdefghij", "ABCDEFGHIJ"}) {
    net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, d);
  }
  loop.RunDue();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(sock->BufOffset(), 10);
  EXPECT_EQ(std::string(sock->Buffer()), "ABCDEFGHIJ");
}

// A size of 0 still opens the socket but allocates no buffer. While there is no buffer, no read is
// taken and the datagram stays queued even after 100 ticks.
TEST_F(UdpSocketTest, WithoutBufferNothingIsDeliveredAndTheDataStaysQueued) {
  sock->SetBufferSize(0);
  sock->LocalPort = 5000;
  sock->SetActive(true);
  ASSERT_TRUE(sock->Active());
  EXPECT_EQ(sock->Buffer(), nullptr);
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "queued");
  loop.AdvanceBy(100);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(net.Queued(sock->Socket()), 1u);
  // Once a buffer exists, what waited is read.
  sock->SetBufferSize(100);
  loop.RunDue();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].data, "queued");
}

// The handler closes the component during the first delivery, so the second queued datagram is
// never handed to OnReceive.
TEST_F(UdpSocketTest, ReceiveHandlerMayCloseTheComponent) {
  OpenOnPort(5000);
  sock->OnReceive = [&](TcmSocket* s, int, std::uint16_t, std::uint32_t, const char*, int) {
    received.push_back({});
    s->SetActive(false);
  };
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "a");
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "b");
  loop.RunDue();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_FALSE(sock->Active());
}

// Destroying an open component reports no error, emits one "active false" and leaves no descriptor
// open in the network.
TEST_F(UdpSocketTest, DestructionClosesSilentlyButAnnouncesTheClose) {
  OpenOnPort(5000);
  events.clear();
  auto* raw = sock.get();
  (void)raw;
  sock.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"active false"}));
  EXPECT_EQ(net.OpenSockets(), 0);
}

// Closing and reopening yields a new descriptor; AdvanceBy(1) delivers the datagram queued for it
// before the handler records are cleared.
TEST_F(UdpSocketTest, ReadNoticeForAClosedSocketFailsWithoutDelivery) {
  OpenOnPort(5000);
  const int old = sock->Socket();
  sock->SetActive(false);
  sock->SetActive(true);
  ASSERT_NE(sock->Socket(), old);
  net.Deliver(SockAddr{Ip(198, 18, 1, 1), 5000}, 5000, "for the new socket");
  loop.AdvanceBy(1);
  received.clear();
  events.clear();
  // Notices are tied to their socket's watch and end with it; one that names the old socket
  // anyway is answered by the layer with "not a socket".
  sock->OnSocketMessage(old, kFdRead);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(events, (std::vector<std::string>{
                        "error 10038 recvfrom() failed : The descriptor is not a socket."}));
  // A failed read on the stale descriptor is only reported; it does not close the current socket.
  EXPECT_TRUE(sock->Active());
}

TEST_F(UdpSocketTest, EventCarryingAnErrorIsReportedWholeAsUnknown) {
  OpenOnPort(5000);
  events.clear();
  // The low bits carry the connect notice and the high 16 bits carry 10061; 10061 << 16 is
  // 659357696. The expected report uses the whole combined value as its code, not the error part
  // alone.
  const std::uint32_t value = kFdConnect | (10061u << 16);
  sock->OnSocketMessage(sock->Socket(), value);
  EXPECT_EQ(events,
            (std::vector<std::string>{"error " + std::to_string(int(value)) + " 1035 : 未知错误"}));
  EXPECT_TRUE(sock->Active());
}

// Notices with no error in the high bits are reported with code 0 and a text naming the notice.
TEST_F(UdpSocketTest, NoticesAreReportedWithCodeZero) {
  OpenOnPort(5000);
  events.clear();
  sock->OnSocketMessage(sock->Socket(), kFdOob);
  sock->OnSocketMessage(sock->Socket(), kFdConnect);
  EXPECT_EQ(events,
            (std::vector<std::string>{"error 0 Message:FD_OOB", "error 0 Message:FD_CONNECT"}));
}

// A close notice on the component's own descriptor closes it and clears the descriptor to -1.
TEST_F(UdpSocketTest, CloseNoticeClosesANonServerSocket) {
  OpenOnPort(5000);
  sock->OnSocketMessage(sock->Socket(), kFdClose);
  EXPECT_FALSE(sock->Active());
  EXPECT_EQ(sock->Socket(), -1);
}

// Codes in the table map to their own text. 0, -1, 10042 and 10046 all fall through to the same
// unknown-error text.
TEST(SocketErrorTexts, TableAndUnknownCodes) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {10035,
       "The socket is marked as nonblocking and the requested operation would block,and cannot be "
       "completed immediately. "},
      {10039, "需要目标地址"},
      {10058,
       "he socket has been shut down; it is not possible to send on a socket after shutdown has "
       "been invoked with how set to SD_SEND or SD_BOTH."},
      {10064, "主机已关闭"},
      {10093, "A successful WSAStartup must occur before using this function."},
      {10036,
       "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still "
       "processing a callback function(操作正进行)."},
      {0, "未知错误"},
      {10042, "未知错误"},
      {10046, "未知错误"},
      {-1, "未知错误"},
  };
  // EXPECT_STREQ compares the characters, not the pointers; the code is streamed in so a failure
  // names the case.
  for (const auto& c : cases) EXPECT_STREQ(TcmSocket::MapErrorCode(c.code), c.text) << c.code;
}

// ---- class-level address functions --------------------------------------------------------

struct AddressFunctionsTest : ::testing::Test {
  // names maps a host name to its address list; the first entry is taken as the host's primary
  // address.
  FakeHost host;
  void SetUp() override {
    host.names["bench-pc"] = {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2)};
    host.names["module.lan"] = {Ip(198, 18, 1, 9)};
    host.names["255.255.255.255"] = {};
    SetHost(&host);
  }
  void TearDown() override { SetHost(nullptr); }
};

TEST_F(AddressFunctionsTest, UnicastToBroadcastIsClassful) {
  struct Case {
    std::uint32_t in, out;
  } cases[] = {
      {Ip(10, 1, 2, 3), Ip(10, 255, 255, 255)}, {Ip(127, 0, 0, 1), Ip(127, 255, 255, 255)},
      {Ip(128, 1, 2, 3), Ip(128, 1, 255, 255)}, {Ip(172, 16, 5, 4), Ip(172, 16, 255, 255)},
      {Ip(191, 9, 9, 9), Ip(191, 9, 255, 255)}, {Ip(192, 168, 1, 7), Ip(192, 168, 1, 255)},
      {Ip(223, 1, 2, 3), Ip(223, 1, 2, 255)},   {Ip(224, 0, 0, 1), Ip(224, 0, 0, 1)},
      {Ip(0, 1, 2, 3), Ip(0, 1, 2, 3)},         {Ip(255, 255, 255, 255), Ip(255, 255, 255, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IpToText(TcmSocket::IP_UnicastToBroadcast(c.in)), IpToText(c.out)) << IpToText(c.in);
  }
}

// Strings shorter than seven characters, all-ones, host names (even resolvable ones) and an octet
// of 400 are all rejected.
TEST_F(AddressFunctionsTest, ValidIpNeedsSevenCharactersAndNotAllOnes) {
  EXPECT_TRUE(TcmSocket::isValidIP("1.2.3.4"));
  EXPECT_TRUE(TcmSocket::isValidIP("198.18.0.1"));
  EXPECT_FALSE(TcmSocket::isValidIP(nullptr));
  EXPECT_FALSE(TcmSocket::isValidIP("1.2.3"));
  EXPECT_FALSE(TcmSocket::isValidIP("255.255.255.255"));
  EXPECT_FALSE(TcmSocket::isValidIP("bench-pc"));
  EXPECT_FALSE(TcmSocket::isValidIP("1.2.3.400"));
}

TEST_F(AddressFunctionsTest, GetIpDataConvertsResolvesAndBroadcasts) {
  EXPECT_EQ(TcmSocket::get_ip_data("198.18.7.8", cmUnicast), Ip(198, 18, 7, 8));
  EXPECT_EQ(TcmSocket::get_ip_data(nullptr, cmUnicast), Ip(198, 18, 0, 1))
      << "first address of the host name";
  EXPECT_EQ(TcmSocket::get_ip_data("", cmUnicast), Ip(198, 18, 0, 1));
  EXPECT_EQ(TcmSocket::get_ip_data("module.lan", cmUnicast), Ip(198, 18, 1, 9));
  EXPECT_EQ(TcmSocket::get_ip_data("nowhere", cmUnicast), 0u);
  EXPECT_EQ(TcmSocket::get_ip_data("198.18.7.8", cmBroadcast), Ip(198, 18, 7, 255));
  EXPECT_EQ(TcmSocket::get_ip_data("198.18.7.8", cmAdapter), Ip(198, 18, 7, 8))
      << "the adapter's mode gives the address as unicast does";
  // BroadcastIP is the same classful rule on text: 10 is below 128, so only the first octet is
  // kept.
  EXPECT_EQ(TcmSocket::BroadcastIP("10.1.2.3"), "10.255.255.255");
  EXPECT_EQ(TcmSocket::HostName(), "bench-pc");
}

// All-ones stands for "this host" and gives its first address; any other value is just formatted.
// With no names registered, the result is 0.0.0.0.
TEST_F(AddressFunctionsTest, HostIpOfAllOnesIsTheHostAddress) {
  EXPECT_EQ(TcmSocket::HostIP(0xFFFFFFFFu), "198.18.0.1");
  EXPECT_EQ(TcmSocket::HostIP(Ip(10, 0, 0, 7)), "10.0.0.7");
  host.names.clear();
  EXPECT_EQ(TcmSocket::HostIP(0xFFFFFFFFu), "0.0.0.0") << "an unresolvable host name gives 0";
}

// When the host name resolves only to a 127 address, a null name falls back to firstLan if the
// host has one. A name passed explicitly is never replaced. With firstLan unset, the 127 address
// stays.
TEST_F(AddressFunctionsTest, LoopbackHostNameFallsBackToTheFirstLanAddress) {
  host.names["bench-pc"] = {Ip(127, 0, 1, 1)};
  host.firstLan = Ip(198, 18, 0, 1);
  EXPECT_EQ(TcmSocket::get_ip_data(nullptr, cmUnicast), Ip(198, 18, 0, 1));
  EXPECT_EQ(TcmSocket::get_ip_data("bench-pc", cmUnicast), Ip(127, 0, 1, 1))
      << "a name given explicitly resolves as it is";
  host.firstLan.reset();
  EXPECT_EQ(TcmSocket::get_ip_data(nullptr, cmUnicast), Ip(127, 0, 1, 1));
}

// ---- the window's socket, through the shared fixture ------------------------------------

using FormSocketTest = FormFixture;

// The shared fixture opens the window, which opens MySocket on port 5000 with a 65535-byte buffer.
// It also stores the same host address in MyClass as a number and as text.
TEST_F(FormSocketTest, WindowBindsMySocketToTheHostAddressOnPort5000) {
  ASSERT_TRUE(form->MySocket->Active());
  EXPECT_EQ(form->MySocket->LocalHost, "198.18.0.1");
  EXPECT_EQ(form->MySocket->LocalPort, 5000);
  EXPECT_EQ(form->MySocket->MaxBufSize(), 65535);
  EXPECT_EQ(form->MyClass.LocalIP, kPcIp);
  EXPECT_EQ(form->MyClass.LocalIPText, "198.18.0.1");
}

}  // namespace
}  // namespace tovik
