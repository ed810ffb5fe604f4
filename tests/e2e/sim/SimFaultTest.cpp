// Each fault switch of tovik-sim does what it says, and no input makes it fall over.
#include <gtest/gtest.h>

#include <random>

#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

// kA is the address of the single module that Start configures; tests address frames to it and
// expect answers signed with it.
constexpr const char* kA = "4E:17:00:00:00:0A";

// Builds "<target>,<PC address>,command" ended by CR LF; for example, Frame(kA, "AT") gives
// "<4E:17:00:00:00:0A>,<" + kPcMac + ">,AT\r\n".
std::string Frame(const std::string& target, const std::string& command) {
  return "<" + target + ">,<" + NetnsLab::kPcMac + ">," + command + "\r\n";
}

// Each test gets a fresh lab and a UDP endpoint in its pc namespace; sim_ stays empty until Start
// runs or the test builds the simulator itself.
class SimFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lab is made first because pc_ needs lab_->PcNs().
    lab_ = std::make_unique<NetnsLab>();
    pc_ = std::make_unique<NetnsUdp>(lab_->PcNs(), NetnsLab::kPcIface);
  }
  // One module A at 198.18.1.10 with the given options.
  void Start(std::vector<std::string> options) {
    // The extra options are appended after the module spec, in the order given.
    std::vector<std::string> args = {"--iface", "mod0", "--module",
                                     std::string("198.18.1.10=") + kA};
    args.insert(args.end(), options.begin(), options.end());
    sim_ = std::make_unique<SimProcess>(lab_->ModNs(), args);
  }
  // Members are destroyed in reverse order, so the simulator stops and the UDP endpoint closes
  // before the lab's namespaces are removed.
  std::unique_ptr<NetnsLab> lab_;
  std::unique_ptr<NetnsUdp> pc_;
  std::unique_ptr<SimProcess> sim_;
};

TEST_F(SimFaultTest, SilentModuleLogsTheFrameAndNeverAnswers) {
  Start({"--silent"});
  pc_->Broadcast(Frame("00:00:00:00:00:00", "AT"));
  pc_->Broadcast(Frame(kA, "AT+IP=?"));
  // No datagram arrives within 300 ms, yet the log shows both frames received, so they reached the
  // simulator and it stayed silent on purpose.
  EXPECT_FALSE(pc_->Receive(300ms));
  EXPECT_EQ(sim_->WaitForLines("rx", "udp", 2, 1000ms).size(), 2u);
  EXPECT_TRUE(sim_->Lines("tx", "udp").empty());
}

TEST_F(SimFaultTest, BadAnswersLackTheKeywordForTheNextNQueriesOnly) {
  Start({"--bad", "2"});
  auto ask = [&](const std::string& c) {
    pc_->Broadcast(Frame(kA, c));
    auto d = pc_->Receive(2000ms);
    return d ? d->bytes : "<none>";
  };
  EXPECT_EQ(ask("AT+MODEL=0"), std::string("<") + kA + ">,OK\r\n") << "sets are not queries";
  EXPECT_EQ(ask("AT+IP=?"), std::string("<") + kA + ">,:198.18.1.10\r\n");
  EXPECT_EQ(ask("AT+MODEL=?"), std::string("<") + kA + ">,:0\r\n");
  EXPECT_EQ(ask("AT+MODEL=?"), std::string("<") + kA + ">,+MODEL:0\r\n");
}

TEST_F(SimFaultTest, DelayedAnswersLeaveThatMuchLater) {
  Start({"--delay", "150"});
  pc_->Broadcast(Frame(kA, "AT"));
  ASSERT_TRUE(pc_->Receive(2000ms));
  // Read without waiting, because the test expects the reception to be logged by the time the
  // answer has arrived.
  auto rx = sim_->Lines("rx", "udp");
  // The simulator logs an answer right after sending it: the line may trail the datagram.
  auto tx = sim_->WaitForLines("tx", "udp", 1, 2000ms);
  ASSERT_EQ(rx.size(), 1u);
  ASSERT_EQ(tx.size(), 1u);
  // The ms fields are log timestamps, so the gap between reception and sending must be at least
  // the 150 ms delay.
  EXPECT_GE(tx[0].ms - rx[0].ms, 150.0);
}

TEST_F(SimFaultTest, DuplicatedAnswersArriveTwice) {
  Start({"--dup"});
  pc_->Broadcast(Frame(kA, "AT+DCHP=?"));
  auto answers = pc_->ReceiveCount(2, 2000ms);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].bytes, std::string("<") + kA + ">,+DCHP:0\r\n");
  EXPECT_EQ(answers[1].bytes, answers[0].bytes);
  // Nothing more arrives within 100 ms of quiet, so there were exactly two copies.
  EXPECT_TRUE(pc_->ReceiveUntilQuiet(100ms).empty());
}

TEST_F(SimFaultTest, JunkDatagramsComeFromTheModuleBeforeTheAnswer) {
  Start({"--junk", "3"});
  pc_->Broadcast(Frame(kA, "AT"));
  // Three junk datagrams and then the answer are expected; the junk must come from the module's IP
  // but contain no "OK" and no '+', so it cannot pass for an answer.
  auto all = pc_->ReceiveCount(4, 2000ms);
  ASSERT_EQ(all.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i].fromIp, "198.18.1.10");
    EXPECT_EQ(all[i].bytes.find("OK"), std::string::npos);
    EXPECT_EQ(all[i].bytes.find('+'), std::string::npos);
  }
  EXPECT_EQ(all[3].bytes, std::string("<") + kA + ">,OK\r\n");
}

TEST_F(SimFaultTest, WrongAddressSignsAnswersWithAnotherModulesAddress) {
  Start({"--wrong-address", "4E:17:00:00:00:99"});
  pc_->Broadcast(Frame(kA, "AT"));
  auto d = pc_->Receive(2000ms);
  ASSERT_TRUE(d);
  // The datagram still comes from the module's own IP; only the signature in the text changes.
  EXPECT_EQ(d->bytes, "<4E:17:00:00:00:99>,OK\r\n");
  EXPECT_EQ(d->fromIp, "198.18.1.10");
  pc_->Broadcast(Frame("4E:17:00:00:00:99", "AT"));
  EXPECT_FALSE(pc_->Receive(150ms)) << "it still answers only to its own address";
}

TEST_F(SimFaultTest, RefusedParameterIsAcknowledgedButNotStored) {
  // --dump-on-change lets Dump read the stored values: NAME keeps its starting value despite the
  // OK, while PORT takes 1234.
  Start({"--refuse", "NAME", "--dump-on-change"});
  pc_->Broadcast(Frame(kA, "AT+NAME=changed"));
  pc_->Broadcast(Frame(kA, "AT+PORT=1234"));
  auto acks = pc_->ReceiveCount(2, 2000ms);
  ASSERT_EQ(acks.size(), 2u);
  for (const auto& a : acks) EXPECT_EQ(a.bytes, std::string("<") + kA + ">,OK\r\n");
  auto dump = sim_->Dump();
  EXPECT_EQ(dump[0].params.at("NAME"), "TOVIK-SIM");
  EXPECT_EQ(dump[0].params.at("PORT"), "1234");
}

TEST_F(SimFaultTest, UnicastAnswersGoToTheSendersPort) {
  Start({"--unicast"});
  // A second endpoint bound to port 5001 in the same namespace sends the query; with --unicast the
  // answer goes to that address and port, and the tx log's "to" field names it.
  NetnsUdp other(lab_->PcNs(), NetnsLab::kPcIface, 5001);
  other.Broadcast(Frame(kA, "AT"));
  auto d = other.Receive(2000ms);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, std::string("<") + kA + ">,OK\r\n");
  EXPECT_FALSE(pc_->Receive(100ms)) << "nothing was broadcast to port 5000";
  EXPECT_EQ(sim_->WaitForLines("tx", "udp", 1, 2000ms).at(0).Field("to"), "198.18.0.1:5001");
}

TEST_F(SimFaultTest, AnyDatagramIsSurvivedAndMalformedFramesAreDroppedWithAReason) {
  Start({});
  // A fixed seed of 7 makes the random inputs the same on every run.
  std::mt19937 rng(7);
  std::vector<std::string> inputs = {
      "",
      "<",
      ">",
      "<4E:17:00:00:00:0A>",
      "<4E:17:00:00:00:0A>,<",
      "<>,<>,\r\n",
      Frame(kA, "AT").substr(0, 43),                 // no LF
      Frame(kA, "AT") + std::string(1, '\0'),        // a NUL after CR LF
      "<" + std::string(5000, 'x') + ">,<>,AT\r\n",  // long target
      std::string(65000, '<'),
  };
  for (int i = 0; i < 50; ++i) {
    // Each random datagram is 0 to 1999 bytes long, and each byte is the low bits of one generator
    // draw.
    std::string junk(rng() % 2000, '\0');
    for (auto& c : junk) c = static_cast<char>(rng());
    inputs.push_back(junk);
  }
  for (const auto& in : inputs) pc_->Broadcast(in);
  // Every input, including the empty datagram and the 65000-byte one, must be logged as received
  // within 3 s.
  EXPECT_EQ(sim_->WaitForLines("rx", "udp", inputs.size(), 3000ms).size(), inputs.size());
  EXPECT_TRUE(pc_->ReceiveUntilQuiet(100ms).empty());
  auto drops = sim_->Lines("drop", "udp");
  EXPECT_GE(drops.size(), 9u);
  // Drop indexes 6 and 7 line up with the seventh and eighth hand-made inputs only if each earlier
  // input produced exactly one drop line, in order.
  EXPECT_EQ(drops.at(6).Field("reason"), "frame does not end with CR LF");
  EXPECT_EQ(drops.at(7).Field("reason"), "frame does not end with CR LF");
  // Still alive and answering.
  pc_->Broadcast(Frame(kA, "AT"));
  auto d = pc_->Receive(2000ms);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, std::string("<") + kA + ">,OK\r\n");
  // Running confirms the process did not exit while handling the inputs.
  EXPECT_TRUE(sim_->Running());
}

TEST_F(SimFaultTest, FaultsGivenBeforeAnyModuleApplyToEveryModule) {
  sim_ = std::make_unique<SimProcess>(
      lab_->ModNs(),
      std::vector<std::string>{"--iface", "mod0", "--sep", ";", "--modules", "3@198.18.1.20"});
  pc_->Broadcast(Frame("00:00:00:00:00:00", "AT+DCHP=?"));
  auto answers = pc_->ReceiveCount(3, 2000ms);
  ASSERT_EQ(answers.size(), 3u);
  for (const auto& a : answers)
    EXPECT_NE(a.bytes.find("+DCHP;0\r\n"), std::string::npos) << a.bytes;
}

TEST_F(SimFaultTest, BadCommandLinesAreRefusedWithAMessage) {
  // Each case pairs bad arguments with a fragment of the message the simulator must print while
  // exiting non-zero.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--module", "198.18.1.10"}, "--module needs --iface"},
      {{"--iface", "mod0", "--module", "300.1.1.1"}, "not an IPv4 address"},
      {{"--serial", "--bad", "x"}, "--bad takes a number"},
      {{"--serial", "--refuse", "FOO"}, "--refuse takes a parameter keyword"},
      {{"--serial", "--frobnicate"}, "unknown option"},
      {{}, "no module given"},
      {{"--iface", "nosuchif0", "--module", "198.18.1.10"}, "no network interface named nosuchif0"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {SimProcess::BinaryPath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Runs inside the mod namespace, where mod0 exists, so the nosuchif0 case fails only on the
    // interface name.
    auto r = NetnsLab::Run(lab_->ModNs(), argv);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  // --help must succeed and list the --wrong-address option.
  auto help = NetnsLab::Run("", {SimProcess::BinaryPath(), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--wrong-address"), std::string::npos);
}

}  // namespace
}  // namespace tovik::test
