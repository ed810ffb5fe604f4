// Two module sessions on one UDP channel in one process, on the virtual clock and the in-memory
// network, each answered by its own module: both read all at the same time, their answers arrive
// interleaved on the one socket, and each session must end with its own module's values at the
// pace it has alone. A stranger flooding port 5000 with answers under a third module address,
// near-miss envelopes of the two modules and junk must reach neither session: no value, no resend,
// and not one frame moved in time.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "discovery/UdpChannel.h"
#include "platform/HostFacts.h"
#include "platform/LoopTimer.h"
#include "platform/SocketApi.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/ModuleSession.h"
#include "support/FormFixture.h"
#include "support/ModuleParams.h"

namespace tovik {
namespace {

constexpr std::uint32_t kIpA = Ip(198, 18, 0, 20);
constexpr std::uint32_t kIpB = Ip(198, 18, 0, 21);
constexpr std::uint32_t kStrangerIp = Ip(198, 18, 0, 99);
constexpr const char* kAddressA = "AC:12:34:56:78:9A";
constexpr const char* kAddressB = "AC:12:34:56:78:9B";
constexpr const char* kAddressC = "AC:12:34:56:78:9C";  // a module no session works on

const std::vector<std::string> kReadAllCommands = ReadAllCommands();

// What one session reported.
class Report : public SessionEvents {
 public:
  void ValueRead(Param param, const ParamValue& value) override {
    // A value read twice would be a misrouted answer as well.
    if (!values.emplace(param, TextOf(value)).second) ++valuesReadAgain;
  }
  void StepDone(Step, bool ok) override {
    if (!ok) ++failedSteps;
  }
  void ChainDone(Failure failure) override { chains.push_back(failure); }

  std::map<Param, std::string> values;
  int valuesReadAgain = 0;
  int failedSteps = 0;
  std::vector<Failure> chains;
};

// One module's session on the channel, owned the way the command line owns it: its own transmit
// tick and timed pauses, and a link that takes the replies naming its module.
struct SessionOnChannel {
  SessionOnChannel(VirtualLoop& loop, UdpChannel& channel, const std::string& address,
                   UdpChannel::Whereabouts where = {{}, true})
      : SessionOnChannel(loop, channel.LinkTo(address, std::move(where))) {}
  SessionOnChannel(VirtualLoop& loop, std::unique_ptr<UdpChannel::Link> channelLink)
      : tick(loop, 1000),
        pauses(loop),
        link(std::move(channelLink)),
        session(*link, tick, pauses, report) {
    tick.OnTimer = [this] { session.Tick(); };
    link->Attach(&session);
  }

  LoopTimer tick;
  TimedPause pauses;
  Report report;
  std::unique_ptr<UdpChannel::Link> link;
  ModuleSession session;
};

// The bench PC with its channel open on 198.18.0.1:5000, and two modules on the segment. Module B
// answers more slowly than A, so the two read-alls drift apart and their answers interleave in
// every order. The socket layer and host facts are the process's: one bench at a time.
struct Bench {
  Bench() {
    SetUpBenchPc(host, net);
    SetHost(&host);
    SetSockets(&net);
    moduleA.replyDelayMs = 5;
    moduleA.params.mac = kAddressA;
    moduleA.params.model = "1";
    moduleA.params.ip = "198.18.0.20";
    moduleA.params.port = "4001";
    moduleA.params.name = "PumpA";
    moduleA.params.uart = "9600,8,1,0";
    moduleB.replyDelayMs = 12;
    moduleB.params.mac = kAddressB;
    moduleB.params.model = "3";
    moduleB.params.ip = "198.18.0.21";
    moduleB.params.dchp = "1";
    moduleB.params.name = "ValveB";
    moduleB.params.uart = "57600,9,2,1";
    moduleB.params.version = "V3.01";
    moduleA.AttachUdp(net);
    moduleB.AttachUdp(net);
    channel = std::make_unique<UdpChannel>(loop);
    opened = channel->Open(0);
  }
  ~Bench() {
    sessions.clear();
    channel.reset();
    SetHost(nullptr);
    SetSockets(nullptr);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // `ip`: where the module answered the search from (0: learnt from its first answer).
  SessionOnChannel& Open(const std::string& address, std::uint32_t ip = 0) {
    sessions.push_back(std::make_unique<SessionOnChannel>(loop, *channel, address,
                                                          UdpChannel::Whereabouts::At(ip)));
    return *sessions.back();
  }

  VirtualLoop loop;
  FakeHost host;
  FakeNetwork net{loop};
  ModuleModel moduleA{loop, kIpA, kAddressA};
  ModuleModel moduleB{loop, kIpB, kAddressB};
  std::unique_ptr<UdpChannel> channel;
  bool opened = false;
  std::vector<std::unique_ptr<SessionOnChannel>> sessions;
};

// What a stranger at 198.18.0.99 sends: answers under a third module address (some in the very
// form the sessions wait for), envelopes that come close to A's or B's and are not theirs (another
// case, cut short, no comma, a doubled bracket, a NUL in the address), and bytes of no form.
std::vector<std::string> FloodPayloads() {
  std::vector<std::string> payloads = {
      std::string("<") + kAddressC + ">,OK\r\n",
      std::string("<") + kAddressC + ">,+MODEL=2\r\nOK\r\n",
      std::string("<") + kAddressC + ">,+GATEWAY=6.6.6.6\r\nOK\r\n",
      std::string("<") + kAddressC + ">,+IP=6.6.6.6\r\nOK\r\n",
      std::string("<") + kAddressC + ">,+NAME=Forged\r\nOK\r\n",
      std::string("<") + kAddressC + ">,+VER=V6.66\r\nOK\r\n",
      std::string("<") + kAddressC + ">,ERROR\r\n",
      "<ac:12:34:56:78:9a>,+IP=6.6.6.6\r\nOK\r\n",
      "<AC:12:34:56:78:9B0>,+MASK=255.0.0.0\r\nOK\r\n",
      "<AC:12:34:56:78:9A",
      "<AC:12:34:56:78:9B>",
      "<AC:12:34:56:78:9A>>,+PORT=6666\r\nOK\r\n",
      "<AC:12:34:56:78:9B;,+DPORT=6666\r\nOK\r\n",
      std::string("<AC:12:34:56:78:9A\0>,OK\r\n", 24),
      "AC:12:34:56:78:9B>,OK\r\n",
      "<>,OK\r\n",
      "",
      std::string("\0\xff<\r\n>,", 7),
  };
  std::mt19937 random(11);
  std::uniform_int_distribution<int> length(1, 120), byte(0, 255);
  for (int i = 0; i < 32; ++i) {
    std::string junk(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : junk) c = static_cast<char>(byte(random));
    payloads.push_back(std::move(junk));
  }
  return payloads;
}

// Three datagrams every virtual ms from the stranger over [0, untilMs): nearly a hundred times the
// traffic that used to keep a chain from ever sending its next query. Returns how many carry bytes
// (the socket reads nothing from an empty datagram, so the channel never sees one).
int Flood(Bench& bench, int untilMs) {
  const auto payloads = FloodPayloads();
  int sent = 0, withBytes = 0;
  for (int ms = 0; ms < untilMs; ++ms) {
    for (int i = 0; i < 3; ++i) {
      const std::string& payload = payloads[static_cast<std::size_t>(sent++) % payloads.size()];
      bench.net.Deliver(SockAddr{kStrangerIp, 5000}, 5000, payload, ms);
      if (!payload.empty()) ++withBytes;
    }
  }
  return withBytes;
}

// When each module received each of its commands, in virtual ms.
struct Timings {
  std::vector<std::int64_t> a, b;
};

void ExpectReadOwnModule(const SessionOnChannel& s, const ModuleModel& module) {
  EXPECT_EQ(s.report.chains, std::vector<Failure>{Failure::None}) << module.address;
  EXPECT_EQ(s.report.failedSteps, 0) << module.address;
  EXPECT_EQ(s.report.valuesReadAgain, 0) << module.address;
  EXPECT_EQ(s.report.values, ValuesOf(module.params)) << module.address;
  // No resend, nothing extra: every answer it took was its module's, and the right one.
  EXPECT_EQ(module.commands, kReadAllCommands) << module.address;
  EXPECT_FALSE(s.tick.Enabled()) << module.address;
}

// Each module read alone on the channel: the pace every shared run must keep.
Timings AloneTimings() {
  Timings t;
  for (const char* address : {kAddressA, kAddressB}) {
    Bench bench;
    EXPECT_TRUE(bench.opened);
    const bool isA = std::string(address) == kAddressA;
    auto& s = bench.Open(address);
    s.session.ReadAll();
    bench.loop.AdvanceBy(20000);
    ExpectReadOwnModule(s, isA ? bench.moduleA : bench.moduleB);
    (isA ? t.a : t.b) = (isA ? bench.moduleA : bench.moduleB).commandTimes;
  }
  return t;
}

// A module address is whatever stands between the brackets: a module whose address is longer or
// shorter than a MAC text gets its own values, not values shifted by the difference.
TEST(ModuleAddress, OfAnyLengthGivesTheModulesOwnValues) {
  for (const std::string address : {"MODULE-ADDRESS-0019", "M1"}) {
    Bench bench;
    bench.moduleA.address = address;
    auto& s = bench.Open(address, kIpA);
    s.session.ReadAll();
    bench.loop.AdvanceBy(20000);
    ExpectReadOwnModule(s, bench.moduleA);
  }
}

class TwoSessionsOneChannel : public ::testing::TestWithParam<bool /*flood*/> {};

TEST_P(TwoSessionsOneChannel, EachReadsItsOwnModuleAtItsOwnPace) {
  const bool flood = GetParam();
  const Timings alone = AloneTimings();
  ASSERT_EQ(alone.a.size(), kReadAllCommands.size());
  ASSERT_EQ(alone.b.size(), kReadAllCommands.size());

  Bench bench;
  ASSERT_TRUE(bench.opened);
  auto& a = bench.Open(kAddressA);
  auto& b = bench.Open(kAddressB);
  const int flooded = flood ? Flood(bench, 2000) : 0;
  a.session.ReadAll();
  b.session.ReadAll();
  bench.loop.AdvanceBy(20000);

  ExpectReadOwnModule(a, bench.moduleA);
  ExpectReadOwnModule(b, bench.moduleB);
  // The two conversations overlapped on the one socket (B's first query goes out before A's last,
  // and A's last after B's first answer).
  EXPECT_LT(bench.moduleB.commandTimes.front(), bench.moduleA.commandTimes.back());
  EXPECT_LT(bench.moduleA.commandTimes.front(), bench.moduleB.commandTimes.back());
  // Not one frame moved: neither the other module's answers nor the flood touched a timer.
  EXPECT_EQ(bench.moduleA.commandTimes, alone.a);
  EXPECT_EQ(bench.moduleB.commandTimes, alone.b);
  // The flood outlasted both read-alls, and every datagram of it reached no session.
  if (flood) {
    EXPECT_LT(bench.moduleA.commandTimes.back(), 2000);
    EXPECT_LT(bench.moduleB.commandTimes.back(), 2000);
  }
  EXPECT_EQ(bench.channel->Unrouted(), static_cast<std::uint64_t>(flooded));
}

INSTANTIATE_TEST_SUITE_P(Traffic, TwoSessionsOneChannel, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Flooded" : "Quiet"; });

// The PC's own broadcast comes back to its socket from its own address (the in-memory network
// loops it as a segment does). Were it taken in, a search would list the PC, and a session would
// take its own query "<module>,<pc>,AT+MODEL=?" for the module's answer: the read-all test above
// would read garbage.
TEST(OwnBroadcast, IsDroppedBeforeTheSearchSeesIt) {
  Bench bench;
  ASSERT_TRUE(bench.opened);
  ASSERT_TRUE(bench.net.loopBroadcasts);
  std::vector<Datagram> seen;
  bench.channel->SetSearchSink([&seen](const Datagram& d) { seen.push_back(d); });
  bench.channel->Broadcast("<00:00:00:00:00:00>,<" + bench.channel->LocalMac() + ">,AT\r\n");
  bench.loop.AdvanceBy(100);

  ASSERT_EQ(bench.net.sent.size(), 1u);
  std::map<std::uint32_t, std::string> answers;
  for (const auto& d : seen) answers[d.ip] = d.bytes;
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(answers, (std::map<std::uint32_t, std::string>{
                         {kIpA, std::string("<") + kAddressA + ">,OK\r\n"},
                         {kIpB, std::string("<") + kAddressB + ">,OK\r\n"}}));
}

// Another host answers in module A's name, from its own IP and faster than A: its forged values
// reach no session, since A's answers count only from where A answered the search. After a
// module-IP set that A acknowledged, A answers from its new IP, and those answers count.
TEST(AnswersInAModulesName, CountOnlyFromWhereTheModuleAnswers) {
  Bench bench;
  ASSERT_TRUE(bench.opened);
  ModuleModel impostor(bench.loop, kStrangerIp, kAddressA);
  impostor.replyDelayMs = 1;
  impostor.params.mac = "66:66:66:66:66:66";
  impostor.params.ip = "6.6.6.6";
  impostor.params.name = "Forged";
  impostor.AttachUdp(bench.net);
  auto& a = bench.Open(kAddressA, kIpA);
  a.session.ResendAfterSilence(7);
  a.session.ReadAll();
  bench.loop.AdvanceBy(20000);
  ExpectReadOwnModule(a, bench.moduleA);
  EXPECT_EQ(impostor.commands, kReadAllCommands) << "the impostor heard every query";

  ASSERT_EQ(a.session.Set(Param::IP, "198.18.0.77"), SetRefusal::None);
  bench.loop.AdvanceBy(1000);
  ASSERT_EQ(a.report.chains.size(), 2u);
  EXPECT_EQ(a.report.chains.back(), Failure::None);
  bench.moduleA.ip = Ip(198, 18, 0, 77);
  a.report.values.clear();
  a.session.ReadAll();
  bench.loop.AdvanceBy(20000);
  EXPECT_EQ(a.report.chains.back(), Failure::None);
  EXPECT_EQ(a.report.values.at(Param::IP), "198.18.0.77");
  EXPECT_EQ(a.report.values.at(Param::MAC), kAddressA);
  EXPECT_EQ(a.report.values.at(Param::Name), "PumpA");
}

// The window's link follows the module chosen; where a set through it moved that module counts for
// that module only: a module-IP set's new IP from when it is sent, after a DHCP set the next IP the
// module answers from.
TEST(ChosenLink, FollowsWhereASetMovedTheChosenModule) {
  Bench bench;
  ASSERT_TRUE(bench.opened);
  UdpChannel::Choice choice{false, {kAddressC}, {kIpA}};
  SessionOnChannel chosen(bench.loop, bench.channel->LinkToChosen([&] { return choice; }));
  constexpr std::uint32_t kMovedIp = Ip(198, 18, 0, 77);
  constexpr std::uint32_t kLeasedIp = Ip(198, 18, 0, 88);
  auto takes = [&](std::uint32_t from, const char* address) {
    DriveTo(chosen.session, kLinkTestWait);  // the link's frames name no module: none answers
    bench.net.Deliver(SockAddr{from, 5000}, 5000, std::string("<") + address + ">,OK\r\n");
    bench.loop.AdvanceBy(10);
    return !chosen.session.AckPending();
  };
  EXPECT_FALSE(takes(kMovedIp, kAddressC));
  chosen.link->SetSent(Param::IP, "198.18.0.77");
  EXPECT_TRUE(takes(kMovedIp, kAddressC));
  EXPECT_TRUE(takes(kIpA, kAddressC)) << "the old IP still counts";
  EXPECT_FALSE(takes(kMovedIp, kAddressA)) << "another module from the new IP";

  choice = {false, {kAddressA}, {kIpB}};
  EXPECT_FALSE(takes(kMovedIp, kAddressA)) << "the move was C's";
  chosen.link->SetTaken(Param::DHCP, "1");
  EXPECT_TRUE(takes(kLeasedIp, kAddressA)) << "the first IP after a DHCP set is learnt";
  EXPECT_TRUE(takes(kLeasedIp, kAddressA));
  EXPECT_FALSE(takes(kMovedIp, kAddressA)) << "only that one";
}

// Who takes a datagram: a claiming search takes it whole while it claims; a link that follows a
// choice takes what names its chosen module whatever the datagram's form (the window has always
// taken its chosen module's replies so), and everything while none is chosen; a module's own link
// takes well-formed envelopes only. A session that took a datagram has noted an answer.
TEST(Routing, ClaimingSearchFirstThenChosenLinksThenModuleLinks) {
  Bench bench;
  ASSERT_TRUE(bench.opened);
  SessionOnChannel own(bench.loop, *bench.channel, kAddressC);
  bool noneChosen = false;
  SessionOnChannel chosen(bench.loop, bench.channel->LinkToChosen([&] {
    return UdpChannel::Choice{noneChosen, {kAddressC}, {}};
  }));
  bool claiming = false;
  std::vector<std::string> claimed;
  bench.channel->SetClaimingSearch([&](const Datagram& d) {
    if (claiming) claimed.push_back(d.bytes);
    return claiming;
  });

  struct Case {
    bool claim, none;
    std::string payload;
    bool ownTakes, chosenTakes;
  };
  const std::string wellFormed = std::string("<") + kAddressC + ">,OK\r\n";
  const std::string noComma = std::string("<") + kAddressC + ">OK\r\n";
  const std::string other = std::string("<") + kAddressA + ">,OK\r\n";
  const std::vector<Case> cases = {
      {false, false, wellFormed, true, true}, {false, false, noComma, false, true},
      {false, false, other, false, false},    {false, true, other, false, true},
      {false, true, "junk", false, true},     {true, false, wellFormed, false, false},
      {true, true, noComma, false, false},
  };
  for (const auto& c : cases) {
    claiming = c.claim;
    noneChosen = c.none;
    DriveTo(own.session, kLinkTestWait);
    DriveTo(chosen.session, kLinkTestWait);
    bench.net.Deliver(SockAddr{kStrangerIp, 5000}, 5000, c.payload);
    bench.loop.AdvanceBy(10);
    EXPECT_EQ(!own.session.AckPending(), c.ownTakes) << c.claim << c.none << " " << c.payload;
    EXPECT_EQ(!chosen.session.AckPending(), c.chosenTakes) << c.claim << c.none << " " << c.payload;
  }
  EXPECT_EQ(claimed, (std::vector<std::string>{wellFormed, noComma}));
}

}  // namespace
}  // namespace tovik
