// TcmSocket on the real socket layer between two network namespaces joined by veth: bound to the
// PC's interface address on port 5000 it hears the segment's broadcasts, its own broadcast reaches
// the module side, and that broadcast also comes back to it from its own address (which the window
// drops). Everything stays inside the namespaces.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/HostFacts.h"
#include "platform/posix/PollLoop.h"
#include "support/Netns.h"
#include "transport/Cmsocket.h"

namespace tovik {
namespace {

using namespace std::chrono_literals;
using test::NetnsLab;
using test::NetnsUdp;

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

struct Heard {
  std::string from;
  std::uint16_t port;
  std::string data;
};

TEST(SocketBroadcast, BroadcastsCrossTheSegmentBothWaysAndOwnOnesComeBack) {
  NetnsLab lab;
  NetnsUdp module(lab.ModNs(), NetnsLab::kModIface, 5000);

  NetnsLab::InNamespace(lab.PcNs(), [&] {
    PollLoop loop;
    TcmSocket sock("MySocket", loop);
    std::vector<std::string> errors;
    std::vector<Heard> heard;
    sock.OnError = [&](TcmSocket*, int, const char* text) { errors.push_back(text); };
    sock.OnReceive = [&](TcmSocket*, int, std::uint16_t port, std::uint32_t ip, const char* buf,
                         int len) {
      heard.push_back({IpToText(ip), port, std::string(buf, len)});
    };
    // Configured as the window configures MySocket.
    sock.SetBufferSize(65535);
    sock.Protocol = cmUDP;
    sock.LocalHost = NetnsLab::kPcIp;
    sock.LocalPort = 5000;
    sock.RemoteHost = "0";
    sock.RemotePort = 0;
    sock.SetActive(true);
    ASSERT_TRUE(sock.Active()) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(sock.LocalHost, NetnsLab::kPcIp);
    EXPECT_EQ(sock.LocalPort, 5000);

    // A module's broadcast reaches the PC.
    module.Broadcast("<02:00:c6:12:01:01>,OK\r\n");
    ASSERT_TRUE(loop.RunUntil([&] { return !heard.empty(); }, 3000)) << "no broadcast heard";
    EXPECT_EQ(heard[0].from, "198.18.1.1");
    EXPECT_EQ(heard[0].port, 5000);
    EXPECT_EQ(heard[0].data, "<02:00:c6:12:01:01>,OK\r\n");
    heard.clear();

    // The PC's broadcast reaches the module, from the PC's address and port 5000 ...
    ASSERT_TRUE(sock.SendTo(kAllOnes, 5000, "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n", 0));
    auto got = module.Receive(3000ms);
    ASSERT_TRUE(got.has_value()) << "the module heard nothing";
    EXPECT_EQ(got->fromIp, NetnsLab::kPcIp);
    EXPECT_EQ(got->fromPort, 5000);
    EXPECT_EQ(got->bytes, "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n");

    // ... and comes back to the PC itself from its own address.
    ASSERT_TRUE(loop.RunUntil([&] { return !heard.empty(); }, 3000)) << "own broadcast not back";
    EXPECT_EQ(heard[0].from, NetnsLab::kPcIp);
    EXPECT_EQ(heard[0].port, 5000);
    loop.RunFor(50);
    EXPECT_EQ(heard.size(), 1u) << "exactly one copy";
    EXPECT_TRUE(errors.empty()) << errors.front();
  });
}

TEST(SocketBroadcast, SecondEndpointOnTheSamePortAndInterfaceIsRefused) {
  NetnsLab lab;
  NetnsLab::InNamespace(lab.PcNs(), [&] {
    PollLoop loop;
    TcmSocket first("First", loop), second("Second", loop);
    std::vector<std::string> errors;
    second.OnError = [&](TcmSocket*, int, const char* text) { errors.push_back(text); };
    for (TcmSocket* s : {&first, &second}) {
      s->LocalHost = NetnsLab::kPcIp;
      s->LocalPort = 5000;
      s->SetActive(true);
    }
    EXPECT_TRUE(first.Active());
    EXPECT_FALSE(second.Active());
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "!!!!!!!!socket closed for error2740",
                          "bind() failed : The specified address is already in use(地址已使用).",
                      }));
  });
}

}  // namespace
}  // namespace tovik
