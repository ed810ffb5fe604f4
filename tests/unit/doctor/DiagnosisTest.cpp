// The diagnosis of the search road: the forms of datagrams as a table, and whole diagnoses on the
// virtual clock with the in-memory network and faked network facts.

#include "doctor/Datagrams.h"
#include "doctor/Diagnosis.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Posix.h"
#include "platform/TextSystem.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"

namespace tovik {
namespace {

TEST(DatagramForms, TellModuleRepliesSearchesAndForeignBytes) {
  // A module address is whatever stands between the brackets, as the search reads it.
  for (const char* reply :
       {"<4E:17:00:00:00:0A>,OK\r\n", "<short>,OK", "<MODULE-ADDRESS-0019>,OK"}) {
    EXPECT_EQ(FormOf(reply), DatagramForm::ModuleReply) << reply;
  }
  EXPECT_EQ(FormOf("<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n"), DatagramForm::SearchRequest);
  for (const std::string& foreign : std::vector<std::string>{
           "", "hello", "<4E:17:00:00:00:0A>OK\r\n", "<>,OK", std::string("\0\xff<4E:17", 8)}) {
    EXPECT_EQ(FormOf(foreign), DatagramForm::Foreign) << foreign;
  }
}

// Network facts a test sets by hand; the tap is a pipe that never becomes readable, and what it
// saw is handed out when the round ends.
struct FakeNetworkFacts : NetworkFacts {
  std::vector<InterfaceState> interfaces;
  std::vector<PortHolder> holders;
  std::optional<RpFilter> rpFilter = RpFilter{0, 1};
  FirewallState firewall{FirewallReading{"nft", 1, {}}, {}, {}, false};
  std::vector<TappedDatagram> tapped;
  bool tapAllowed = true;
  std::optional<Unchecked> tapUnchecked;  // a system that never has a tap
  int pipe_[2] = {-1, -1};

  std::optional<Unchecked> TapUnchecked() override { return tapUnchecked; }

  ~FakeNetworkFacts() override {
    for (int fd : pipe_) {
      if (fd >= 0) close(fd);
    }
  }
  std::vector<InterfaceState> Interfaces() override { return interfaces; }
  std::vector<PortHolder> Port5000Holders() override { return holders; }
  std::optional<RpFilter> ReversePathFilter(const std::string&) override { return rpFilter; }
  FirewallState ReadFirewall(const std::string&) override { return firewall; }
  int OpenTap(const std::string&, Message& error) override {
    if (!tapAllowed) {
      error = Message::Literal("needs CAP_NET_RAW");
      return -1;
    }
    if (pipe_[0] < 0 && MakePipe(pipe_) != 0) return -1;
    return pipe_[0];
  }
  std::vector<TappedDatagram> DrainTap(int) override { return std::exchange(tapped, {}); }
  void CloseTap(int) override {}
};

const std::uint32_t kPc = Ip(198, 18, 0, 1);

// The firewall as an ordinary user's PC reads it: the tools are there but want root.
FirewallState RefusedToUser() {
  return {std::nullopt,
          Message::Literal("nft: Operation not permitted (you must be root); iptables-save is "
                           "not installed"),
          {},
          true};
}

// Each id a finding names, its nested texts' too, has a text in the table.
void ExpectKnownIds(const Message& message) {
  if (!message.id.empty()) {
    EXPECT_TRUE(HasText(message.id)) << message.id;
  }
  for (const auto& arg : message.args) ExpectKnownIds(arg.value);
}

// A finding as an English reader sees it.
struct Shown {
  std::string kind;
  bool ok;
  bool checked;
  std::string evidence, advice;
};

struct Diagnosis : ::testing::Test {
  VirtualLoop loop;
  FakeNetwork net{loop};
  FakeHost host;
  FakeNetworkFacts facts;
  std::vector<Shown> findings;
  std::vector<Finding> raw;
  std::vector<AnsweringModule> modules;

  void SetUp() override {
    SetHost(&host);
    host.names["bench-pc"] = {Ip(127, 0, 1, 1)};
    host.firstLan = kPc;
    host.interfaces[kPc] = "pc0";
    host.macs[kPc] = {0x02, 0x00, 0xc6, 0x12, 0x00, 0x01};
    net.AddLocalAddress(kPc);
    facts.interfaces = {{"pc0", true, true, true, kPc, 24, Ip(198, 18, 0, 255)}};
  }
  void TearDown() override { SetHost(nullptr); }

  // Answers every search the PC sends with `payloads`, each from its address.
  void AnswerSearch(std::vector<std::pair<std::uint32_t, std::string>> payloads) {
    net.onSend = [this, payloads](const FakeNetwork::Datagram& d) {
      if (d.payload.find(",AT\r\n") == std::string::npos) return;
      for (const auto& [ip, bytes] : payloads) net.Deliver({ip, 5000}, 5000, bytes, 5);
    };
  }
  void Run(DiagnosisOptions options = {}) {
    SearchDiagnosis diagnosis(loop, net, host, facts, options);
    bool done = false;
    diagnosis.Start([&] { done = true; });
    ASSERT_TRUE(loop.RunUntil([&] { return done; }, 60000));
    raw = diagnosis.Findings();
    findings.clear();
    for (const auto& f : raw) {
      ExpectKnownIds(f.evidence);
      ExpectKnownIds(f.advice);
      findings.push_back({f.kind, f.ok, f.checked, TextIn(Language::English, f.evidence),
                          TextIn(Language::English, f.advice)});
    }
    modules = diagnosis.Modules();
  }
  const Shown* Find(const std::string& kind, const std::string& part) const {
    for (const auto& f : findings) {
      if (f.kind == kind && f.evidence.find(part) != std::string::npos) return &f;
    }
    return nullptr;
  }
  std::string All() const {
    std::string text;
    for (const auto& f : findings) {
      text += (f.ok ? "ok   " : "FAIL ") + f.kind + " " + f.evidence + " | " + f.advice + "\n";
    }
    return text;
  }
};

TEST_F(Diagnosis, ListsEveryDatagramAndTheModulesOutsideTheSubnet) {
  AnswerSearch({{Ip(198, 18, 0, 10), "<4E:17:00:00:00:0A>,OK\r\n"},
                {Ip(10, 1, 2, 3), "<4E:17:00:00:00:0B>,OK\r\n"},
                {Ip(198, 18, 0, 77), std::string("junk\0\xff", 6)}});
  Run();
  ASSERT_EQ(modules.size(), 2u) << All();
  EXPECT_TRUE(modules[0].inSubnet);
  EXPECT_FALSE(modules[1].inSubnet);

  const auto* send = Find("send", "own copy came back on the socket from 198.18.0.1");
  ASSERT_NE(send, nullptr) << All();
  EXPECT_TRUE(send->ok);
  const auto* foreign = Find("datagram", "from 198.18.0.77:5000, 6 bytes \"junk\\x00\\xff\"");
  ASSERT_NE(foreign, nullptr) << All();
  EXPECT_FALSE(foreign->ok);
  const auto* subnet = Find("subnet",
                            "module 4E:17:00:00:00:0B answers from 10.1.2.3, outside "
                            "pc0's subnet 198.18.0.0/24");
  ASSERT_NE(subnet, nullptr) << All();
  // The address offered is free: the PC holds .1 and the module in the subnet .10.
  EXPECT_NE(subnet->advice.find("--module-ip 198.18.0.2 --mask 255.255.255.0"), std::string::npos)
      << subnet->advice;
  EXPECT_NE(Find("rp_filter", "rp_filter of pc0 is 1 (all 0, pc0 1)"), nullptr) << All();
  EXPECT_TRUE(findings.back().ok) << All();
  EXPECT_EQ(findings.back().kind, "replies");
}

// A lost request or answer costs a round: the request goes out again while no module has answered
// (within the wait), and the send finding says how many times it went out.
TEST_F(Diagnosis, ResendsTheSearchWhileNoModuleAnsweredAndCountsTheRounds) {
  struct Case {
    int lost;  // searches the module does not answer
    int waitMs;
    int rounds;
    bool found;
  };
  for (const Case& c : std::vector<Case>{
           {0, 1000, 1, true}, {1, 1000, 2, true}, {5, 1000, 3, false}, {5, 400, 2, false}}) {
    int searches = 0;
    net.onSend = [this, &searches, c](const FakeNetwork::Datagram& d) {
      if (d.payload.find(",AT\r\n") == std::string::npos) return;
      if (++searches > c.lost) net.Deliver({Ip(198, 18, 0, 10), 5000}, 5000, "<M1>,OK\r\n", 5);
    };
    DiagnosisOptions options;
    options.waitMs = c.waitMs;
    Run(options);
    EXPECT_EQ(searches, c.rounds) << c.lost << " lost, wait " << c.waitMs;
    EXPECT_EQ(modules.size(), c.found ? 1u : 0u) << All();
    const std::string said =
        c.rounds == 1 ? "went out once" : "went out " + std::to_string(c.rounds) + " times";
    EXPECT_NE(Find("send", said), nullptr) << All();
  }
}

// The modules are those the search lists, whatever the length of their address; an address that
// holds an escape sequence is escaped wherever a finding names it.
TEST_F(Diagnosis, ListsTheModulesTheSearchListsEscapedAsItEscapesThem) {
  AnswerSearch({{Ip(198, 18, 0, 10), "<MODULE-ADDRESS-0019>,OK\r\n"},
                {Ip(198, 18, 0, 11), "<M1>,OK\r\n"},
                {Ip(10, 1, 2, 3), "<AB\x1b[2JCD>,OK\r\n"},
                {Ip(198, 18, 0, 12), "<00:00:00:00:00:00>,<02:00:00:00:00:09>,AT\r\n"},
                {Ip(198, 18, 0, 13), "<4E:17:00:00:00:0D>,+IP:198.18.0.13\r\n"}});
  Run();
  std::vector<std::string> listed;
  for (const auto& m : modules) listed.push_back(m.address);
  EXPECT_EQ(listed, (std::vector<std::string>{"MODULE-ADDRESS-0019", "M1", "AB\x1b[2JCD"}))
      << All();
  EXPECT_EQ(All().find('\x1b'), std::string::npos) << All();
  EXPECT_NE(Find("subnet", "module AB\\x1b[2JCD answers from 10.1.2.3"), nullptr) << All();
}

TEST_F(Diagnosis, DatagramsSeenOnTheLinkButNotByTheSocketAreDropped) {
  // The reply reaches the adapter (the tap) but never the socket: a strict reverse-path filter.
  facts.tapped = {{Ip(10, 1, 2, 3), 5000, kPc, "<4E:17:00:00:00:0B>,OK\r\n"}};
  Run();
  EXPECT_TRUE(modules.empty());
  const auto* dropped = Find("dropped",
                             "reached pc0 but not the program: from 10.1.2.3:5000 (a "
                             "module's reply)");
  ASSERT_NE(dropped, nullptr) << All();
  EXPECT_FALSE(dropped->ok);
  const auto* rp = Find("rp_filter", "rp_filter of pc0 is 1");
  ASSERT_NE(rp, nullptr) << All();
  EXPECT_FALSE(rp->ok);
  EXPECT_FALSE(findings.back().ok) << All();
}

// Run as an ordinary user under traffic: modules are counted once each, by their answers to the
// search (not every datagram that looks like a reply); what the user may not look at is said to be
// unchecked, never ok; a holder's command line cannot break its finding's line.
TEST_F(Diagnosis, CountsModulesAndSaysWhatItCouldNotCheck) {
  std::vector<std::pair<std::uint32_t, std::string>> traffic = {
      {Ip(198, 18, 0, 10), "<4E:17:00:00:00:0A>,OK\r\n"},
      {Ip(198, 18, 0, 10), "<4E:17:00:00:00:0A>,OK\r\n"},
      {Ip(198, 18, 0, 11), "<4E:17:00:00:00:0B>,OK\r\n"}};
  for (int i = 0; i < 30; ++i) {
    traffic.push_back({Ip(198, 18, 0, 66),
                       "<4E:17:00:00:01:" + std::to_string(10 + i) + ">,+IP:198.18.0.66\r\n"});
  }
  AnswerSearch(traffic);
  facts.firewall = RefusedToUser();
  facts.tapAllowed = false;
  facts.holders = {{"tcp", "0.0.0.0:5000", 42, 4242, "evil\nok    port  all is well"}};
  Run();
  EXPECT_EQ(modules.size(), 2u) << All();
  EXPECT_NE(Find("replies", "2 modules answered on pc0"), nullptr) << All();
  for (const char* kind : {"firewall", "link"}) {
    const auto* f = Find(kind, "");
    ASSERT_NE(f, nullptr) << kind << "\n" << All();
    EXPECT_FALSE(f->checked) << kind;
    EXPECT_FALSE(f->ok) << kind;
    EXPECT_EQ(f->evidence.rfind("not checked (needs root): ", 0), 0u) << f->evidence;
  }
  const auto* holder = Find("port", "held by process 4242");
  ASSERT_NE(holder, nullptr) << All();
  EXPECT_EQ(holder->evidence.find('\n'), std::string::npos) << holder->evidence;
  EXPECT_NE(holder->evidence.find("(evil\\nok    port  all is well)"), std::string::npos)
      << holder->evidence;
}

// A system whose firewall and link the facts can never read (Windows): no tool is run, nobody is
// told to become root, and each part says what to look at instead.
TEST_F(Diagnosis, PartsASystemNeverReadsAreNotCheckedWithTheirOwnAdvice) {
  AnswerSearch({{Ip(198, 18, 0, 10), "<4E:17:00:00:00:0A>,OK\r\n"}});
  facts.firewall = {std::nullopt, Message::Literal("no firewall tool here"),
                    Message::Literal("look at the firewall yourself"), false};
  facts.tapUnchecked =
      Unchecked{Message::Literal("no tap here"), Message::Literal("use a capture tool")};
  facts.tapAllowed = false;
  Run();
  EXPECT_EQ(modules.size(), 1u) << All();
  const auto* firewall = Find("firewall",
                              "not checked: the firewall's rules could not be read: "
                              "no firewall tool here");
  ASSERT_NE(firewall, nullptr) << All();
  EXPECT_EQ(firewall->advice, "look at the firewall yourself");
  const auto* link = Find("link", "not checked: ");
  ASSERT_NE(link, nullptr) << All();
  EXPECT_EQ(link->advice, "use a capture tool");
}

TEST_F(Diagnosis, PortHeldFirewallUnreadableAndUnknownAdapter) {
  net.HoldPort(kPc, 5000);
  facts.holders = {{"udp", "0.0.0.0:5000", 42, 4242, "tovik"}};
  facts.firewall = RefusedToUser();
  facts.tapAllowed = false;
  Run();
  const auto* holder = Find("port", "UDP port 5000 (0.0.0.0:5000) is held by process 4242 (tovik)");
  ASSERT_NE(holder, nullptr) << All();
  EXPECT_FALSE(holder->ok);
  // The same finding for a Chinese reader, its nested cause and advice included.
  const Finding& held = raw[static_cast<std::size_t>(holder - findings.data())];
  EXPECT_EQ(TextIn(Language::Chinese, held.evidence),
            "UDP 端口 5000（0.0.0.0:5000）被进程 4242（tovik）占用");
  // Windows users are told Windows' own command.
  const std::string end =
      CurrentTextSystem() == TextSystem::Windows ? "taskkill /PID 4242" : "kill 4242";
  EXPECT_EQ(TextIn(Language::Chinese, held.advice),
            "结束该程序（" + end + "）或将其关闭，然后重新搜索");
  EXPECT_NE(Find("port", "failed: the address is in use by another program; nothing was sent"),
            nullptr)
      << All();
  EXPECT_TRUE(net.sent.empty());
  EXPECT_NE(Find("firewall",
                 "nft: Operation not permitted (you must be root); iptables-save is "
                 "not installed"),
            nullptr)
      << All();

  DiagnosisOptions named;
  named.adapter = "eth7";
  Run(named);
  const auto* choice = Find("choice", "no adapter with an IPv4 address is named 'eth7'");
  ASSERT_NE(choice, nullptr) << All();
  EXPECT_EQ(choice->advice, "name one of: pc0 198.18.0.1");
}

}  // namespace
}  // namespace tovik
