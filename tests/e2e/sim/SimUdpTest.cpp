// tovik-sim over real UDP between network namespaces, driven with hand-written frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik::test {
namespace {

using namespace std::chrono_literals;

// A and B get these addresses through "--module ip=address" in Start.
constexpr const char* kA = "4E:17:00:00:00:0A";
constexpr const char* kB = "4E:17:00:00:00:0B";
constexpr const char* kC = "4E:17:C6:12:01:0C";  // the default address of 198.18.1.12

// A request names the target module's address, then the PC's own address, then the command, and
// ends in CR LF.
std::string Frame(const std::string& target, const std::string& command) {
  return "<" + target + ">,<" + NetnsLab::kPcMac + ">," + command + "\r\n";
}

// A reply carries only the answering module's address before its text.
std::string Answer(const std::string& address, const std::string& reply) {
  return "<" + address + ">," + reply;
}

class SimUdpTest : public ::testing::Test {
 protected:
  // Each test gets fresh namespaces and a UDP endpoint on the PC's interface. Nothing carries over
  // from one test to the next.
  void SetUp() override {
    lab_ = std::make_unique<NetnsLab>();
    pc_ = std::make_unique<NetnsUdp>(lab_->PcNs(), NetnsLab::kPcIface);
  }

  // Three modules, A and B with given addresses, C with its default one; extra options follow.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--iface",  "mod0",
                                     "--module", std::string("198.18.1.10=") + kA,
                                     "--module", std::string("198.18.1.11=") + kB,
                                     "--module", "198.18.1.12"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The simulator runs in the module namespace, so its modules reach the PC only across the
    // lab's link.
    sim_ = std::make_unique<SimProcess>(lab_->ModNs(), args);
  }

  // Sends one frame and returns the one answer expected.
  std::string Ask(const std::string& target, const std::string& command) {
    pc_->Broadcast(Frame(target, command));
    auto d = pc_->Receive(2000ms);
    // A missing answer turns into text, so a failed comparison prints "<no answer>" instead of
    // reading an empty optional.
    return d ? d->bytes : "<no answer>";
  }

  std::unique_ptr<NetnsLab> lab_;
  std::unique_ptr<NetnsUdp> pc_;
  std::unique_ptr<SimProcess> sim_;
};

TEST_F(SimUdpTest, SearchIsAnsweredByEveryModuleFromItsOwnAddress) {
  Start();
  pc_->Broadcast(Frame("00:00:00:00:00:00", "AT"));
  auto answers = pc_->ReceiveCount(3, 2000ms);
  // Answers are keyed by source address, so the order in which they arrive does not matter.
  std::map<std::string, std::string> byIp;
  for (const auto& d : answers) {
    EXPECT_EQ(d.fromPort, 5000);
    byIp[d.fromIp] = d.bytes;
  }
  EXPECT_EQ(byIp, (std::map<std::string, std::string>{{"198.18.1.10", Answer(kA, "OK\r\n")},
                                                      {"198.18.1.11", Answer(kB, "OK\r\n")},
                                                      {"198.18.1.12", Answer(kC, "OK\r\n")}}));
  // A second answer from any module would arrive within this 100 ms of quiet and fail the check.
  EXPECT_TRUE(pc_->ReceiveUntilQuiet(100ms).empty()) << "one answer per module";
  // Every answer went to the broadcast address, as the log shows.
  const auto sent = sim_->WaitForLines("tx", "udp", 3, 2000ms);
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& tx : sent) EXPECT_EQ(tx.Field("to"), "255.255.255.255:5000");
}

TEST_F(SimUdpTest, AFullSegmentOf256ModulesAnswersOneSearch) {
  sim_ = std::make_unique<SimProcess>(
      lab_->ModNs(), std::vector<std::string>{"--iface", "mod0", "--modules", "256@198.18.2.0"});
  pc_->Broadcast(Frame("00:00:00:00:00:00", "AT"));
  auto answers = pc_->ReceiveCount(256, 5000ms);
  std::set<std::string> ips, addresses;
  for (const auto& d : answers) {
    ips.insert(d.fromIp);
    // The key is the address prefix up to and including '>'. 256 distinct keys means no two
    // modules share an address.
    addresses.insert(d.bytes.substr(0, d.bytes.find('>') + 1));
  }
  EXPECT_EQ(ips.size(), 256u);
  EXPECT_EQ(addresses.size(), 256u);
  EXPECT_TRUE(ips.count("198.18.2.0") && ips.count("198.18.2.255") && ips.count("198.18.3.0") == 0);
  EXPECT_TRUE(addresses.count("<4E:17:C6:12:02:FF>"));
}

TEST_F(SimUdpTest, ATargetedQueryIsAnsweredOnlyByItsModule) {
  Start();
  EXPECT_EQ(Ask(kB, "AT+IP=?"), Answer(kB, "+IP:198.18.1.11\r\n"));
  EXPECT_TRUE(pc_->ReceiveUntilQuiet(100ms).empty());
  // An address no module has draws no answer, and the log says why.
  pc_->Broadcast(Frame("4E:17:00:00:00:99", "AT+IP=?"));
  // Receive returns an empty optional when nothing arrives within 150 ms.
  EXPECT_FALSE(pc_->Receive(150ms));
  EXPECT_TRUE(sim_->WaitForLine(
      [](const SimLogLine& l) {
        return l.event == "drop" && l.Field("reason") == "no module has this address";
      },
      1000ms));
  // Addresses are compared exactly: another case is another address.
  pc_->Broadcast(Frame("4e:17:00:00:00:0a", "AT"));
  // Only the letter case differs from kA, and still no module answers.
  EXPECT_FALSE(pc_->Receive(150ms));
}

TEST_F(SimUdpTest, EveryQueryAnswersTheValueAsTheModuleHoldsIt) {
  Start({"--sep", "="});  // separator chosen for module C only
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"MODEL", "0"},
               {"GATEWAY", "192.168.1.1"},
               {"MASK", "255.255.255.0"},
               {"IP", "198.18.1.10"},
               {"DIP", "192.168.1.100"},
               {"PORT", "8080"},
               {"DPORT", "8080"},
               {"DCHP", "0"},
               {"NAME", "TOVIK-SIM"},
               {"UART", "115200,8,1,0"},
               {"MAC", kA},
               {"VER", "V1.19-SIM"}};
  for (const auto& c : cases) {
    // Each key is queried on module A, so MAC reports kA, the address given to A.
    EXPECT_EQ(Ask(kA, std::string("AT+") + c.key + "=?"),
              Answer(kA, std::string("+") + c.key + ":" + c.value + "\r\n"));
  }
  // Module C answers with "=" between key and value, where A answers with ":".
  EXPECT_EQ(Ask(kC, "AT+MODEL=?"), Answer(kC, "+MODEL=0\r\n"));
}

TEST_F(SimUdpTest, EverySetIsAcknowledgedAndStored) {
  Start({"--dump-on-change"});
  const std::string name936 = "\xce\xc2\xb6\xc8\xbc\xc6";  // 温度计 in CP936
  struct Case {
    std::string key, value, shown;  // shown: the dump's UTF-8 form
  } cases[] = {{"MODEL", "3", "3"},
               {"GATEWAY", "10.0.0.1", "10.0.0.1"},
               {"MASK", "255.255.0.0", "255.255.0.0"},
               {"IP", "10.0.0.7", "10.0.0.7"},
               {"DIP", "10.0.0.99", "10.0.0.99"},
               {"PORT", "502", "502"},
               {"DPORT", "65535", "65535"},
               {"DCHP", "1", "1"},
               {"NAME", name936, "温度计"},
               {"UART", "9600,8,2,2", "9600,8,2,2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(kA, "AT+" + c.key + "=" + c.value), Answer(kA, "OK\r\n")) << c.key;
    // A query returns the value byte for byte as it was set, so NAME comes back in CP936, while
    // the dump shows it as UTF-8.
    EXPECT_EQ(Ask(kA, "AT+" + c.key + "=?"), Answer(kA, "+" + c.key + ":" + c.value + "\r\n"));
  }
  auto dump = sim_->LastDump();  // written after the last change already
  // The dump has one entry per module in the order they were given to Start, so index 0 is A and
  // index 1 is B.
  ASSERT_EQ(dump.size(), 3u);
  for (const auto& c : cases) EXPECT_EQ(dump[0].params.at(c.key), c.shown) << c.key;
  EXPECT_EQ(dump[0].nameHex, "cec2b6c8bcc6");
  EXPECT_EQ(dump[1].params.at("MODEL"), "0") << "the other modules keep their values";
}

TEST_F(SimUdpTest, AMacSetMovesTheModuleToItsNewAddress) {
  Start();
  const std::string fresh = "4E:17:00:00:00:EE";
  // The acknowledgement already carries the new address.
  EXPECT_EQ(Ask(kA, "AT+MAC=" + fresh), Answer(fresh, "OK\r\n"));
  EXPECT_EQ(Ask(fresh, "AT+MAC=?"), Answer(fresh, "+MAC:" + fresh + "\r\n"));
  pc_->Broadcast(Frame(kA, "AT"));
  EXPECT_FALSE(pc_->Receive(150ms)) << "the old address is answered no more";
  EXPECT_EQ(sim_->Dump()[0].address, fresh);
}

TEST_F(SimUdpTest, MalformedSetsAndUnknownCommandsAnswerErrorAndStoreNothing) {
  Start();
  // This snapshot is taken before any command so the stored values can be compared afterwards.
  auto before = sim_->Dump();
  const char* commands[] = {"AT+MODEL=4",
                            "AT+MODEL=",
                            "AT+DCHP=2",
                            "AT+IP=192.168.1",
                            "AT+IP=192.168.1.256",
                            "AT+GATEWAY=a.b.c.d",
                            "AT+PORT=65536",
                            "AT+DPORT=-1",
                            "AT+UART=9600,8,1,3",
                            "AT+UART=9600,8,1",
                            "AT+UART=,8,1,0",
                            "AT+MAC=4E:17:00:00:00",
                            "AT+NAME=0123456789abcdef",
                            "AT+VER=2",
                            "AT+FOO=?",
                            "AT+IP",
                            "at+ip=?",
                            "HELLO",
                            ""};
  for (const char* c : commands) EXPECT_EQ(Ask(kA, c), Answer(kA, "ERROR\r\n")) << c;
  // "0123456789abcde" is 15 bytes and is accepted. The 16-byte "0123456789abcdef" on the list
  // above is refused.
  EXPECT_EQ(Ask(kA, "AT+NAME=0123456789abcde"), Answer(kA, "OK\r\n")) << "15 bytes fit";
  auto after = sim_->Dump();
  // NAME is copied over from before because the 15-byte set changed it on purpose. The comparison
  // then checks that nothing else changed.
  after[0].params["NAME"] = before[0].params["NAME"];
  EXPECT_EQ(after[0].params, before[0].params);
}

TEST_F(SimUdpTest, LenientModulesStoreWhateverTheyAreSent) {
  Start({"--lenient"});  // module C
  EXPECT_EQ(Ask(kC, "AT+IP=not an address"), Answer(kC, "OK\r\n"));
  EXPECT_EQ(Ask(kC, "AT+IP=?"), Answer(kC, "+IP:not an address\r\n"));
}

TEST_F(SimUdpTest, FactoryDefaultsRestoreEveryParameter) {
  Start({"--set", "PORT=4001", "--name", "温度计"});  // module C's factory values
  auto factory = sim_->Dump();
  EXPECT_EQ(factory[2].params.at("PORT"), "4001");
  EXPECT_EQ(factory[2].params.at("NAME"), "温度计");
  std::string address = kC;
  for (std::string set :
       {"AT+MODEL=2", "AT+GATEWAY=10.1.1.1", "AT+MASK=255.0.0.0", "AT+IP=10.1.1.2",
        "AT+DIP=10.1.1.3", "AT+PORT=1", "AT+DPORT=2", "AT+DCHP=1", "AT+NAME=x",
        "AT+UART=4800,9,3,1", "AT+MAC=4E:17:00:00:00:CC"}) {
    std::string target = address;
    // The 7 characters of "AT+MAC=" are skipped. From then on, answers and later sets use the new
    // address.
    if (set.rfind("AT+MAC=", 0) == 0) address = set.substr(7);
    ASSERT_EQ(Ask(target, set), Answer(address, "OK\r\n")) << set;
  }
  auto changed = sim_->Dump();
  // Every parameter except VER must differ from its factory value, so the restore below proves
  // each one is reset.
  for (const auto& [key, value] : changed[2].params) {
    if (key != "VER") {
      EXPECT_NE(value, factory[2].params.at(key)) << key;
    }
  }
  // The request goes to the new address, but the answer comes from kC, because the defaults
  // restore the address too.
  EXPECT_EQ(Ask("4E:17:00:00:00:CC", "AT+DEFAULT"), Answer(kC, "OK\r\n"));
  EXPECT_EQ(sim_->Dump()[2].params, factory[2].params);
  EXPECT_EQ(Ask(kC, "AT+PORT=?"), Answer(kC, "+PORT:4001\r\n"));
}

}  // namespace
}  // namespace tovik::test
