// The search, the intake of replies into ListBoxIP and the choice of a module, on the virtual clock
// with the in-memory network of the bench PC.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/FormFixture.h"

namespace tovik {
namespace {

const std::string kSearchRequest = "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n";
const std::string kMacA = "4E:17:00:00:00:0A";
const std::string kMacB = "4E:17:00:00:00:0B";

// A module's answer: the 20-byte envelope, then the reply text.
std::string Answer(const std::string& moduleAddress, const std::string& text = "OK\r\n") {
  return "<" + moduleAddress + ">," + text;
}

struct Search : FormFixture {
  // Clicks the search button and lets the PC's own broadcast come back.
  void ClickSearch() {
    form->But_UDPFind->Click();
    loop.AdvanceBy(1);
  }
  void Reply(std::uint32_t ip, const std::string& payload, int delayMs = 1) {
    net.Deliver(SockAddr{ip, 5000}, 5000, payload, delayMs);
    loop.AdvanceBy(delayMs);
  }
  const std::vector<std::string>& Lines() const { return form->ListBoxIP->Items(); }
  std::vector<std::string> SentPayloads() const {
    std::vector<std::string> payloads;
    for (const auto& d : net.sent) payloads.push_back(d.payload);
    return payloads;
  }
};

TEST_F(Search, BroadcastsTheRequestAndNeverListsItsOwnEcho) {
  const auto memoBefore = Memo();
  ClickSearch();
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].payload, kSearchRequest);
  EXPECT_EQ(net.sent[0].payload.size(), 44u);
  EXPECT_EQ(net.sent[0].to.ip, Ip(255, 255, 255, 255));
  EXPECT_EQ(net.sent[0].to.port, 5000);
  EXPECT_EQ(net.sent[0].from.port, 5000);
  EXPECT_TRUE(form->Session().Searching());
  // The echo came back from 198.18.0.1 and was dropped: no line, nothing logged, no box.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(form->MyClass.ModuleCount, 0);
  EXPECT_EQ(Memo(), memoBefore);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Search, WithoutAMacTheRequestHasAnEmptySecondField) {
  form->MyClass.LocalMac.clear();
  ClickSearch();
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].payload, "<00:00:00:00:00:00>,<>,AT\r\n");
  EXPECT_EQ(net.sent[0].payload.size(), 27u);
}

// A socket that is closed and cannot be opened again (another program holds the port): the list
// is emptied and nothing goes out (the log says why: see the adapter tests).
TEST_F(Search, InactiveSocketEmptiesTheListAndSendsNothing) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  ASSERT_EQ(Lines().size(), 1u);
  form->MySocket->SetActive(false);
  net.HoldPort(kPcIp, 5000);
  DriveTo(form->Session(), std::nullopt);
  const auto sentBefore = net.sent.size();
  form->But_UDPFind->Click();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(form->MyClass.ModuleCount, 0);
  EXPECT_EQ(net.sent.size(), sentBefore);
  EXPECT_TRUE(Idle(form->Session()));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Search, ListsModulesInArrivalOrderWithTheirAddressesAndPorts) {
  ClickSearch();
  net.Deliver(SockAddr{Ip(198, 18, 1, 20), 5000}, 5000, Answer(kMacB), 3);
  net.Deliver(SockAddr{Ip(198, 18, 1, 10), 5001}, 5000, Answer(kMacA), 7);
  loop.AdvanceBy(10);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"198.18.1.20:" + kMacB, "198.18.1.10:" + kMacA}));
  EXPECT_EQ(form->MyClass.ModuleCount, 2);
  EXPECT_EQ(form->MyClass.ModulePorts[1], 5001);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A shared address draws one box per address and search: the two modules of one MAC address are
// named, a third in it is counted in the log, and an IP holding two addresses has its own box.
// Each answer warns of every listed entry it shares an address with: three modules in one module
// address draw a box for each pair, the third answer two, each naming the entry it matched.
TEST_F(Search, DuplicatesDrawEveryBoxOfTheDesign) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  Reply(Ip(198, 18, 1, 11), Answer(kMacA));
  Reply(Ip(198, 18, 1, 12), Answer(kMacA));
  Reply(Ip(198, 18, 1, 12), Answer(kMacB));
  EXPECT_EQ(Lines().size(), 4u);
  auto sameMac = [](const char* first, const char* second) {
    return std::string("两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：") +
           first + "      " + second + "，请通过串口功能设置";
  };
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{
                sameMac("198.18.1.10", "198.18.1.11"), sameMac("198.18.1.10", "198.18.1.12"),
                sameMac("198.18.1.11", "198.18.1.12"),
                "两模块的IP地址相同，IP地址为：198.18.1.12，MAC地址分别为：4E:17:00:00:00:0A      "
                "4E:17:00:00:00:0B"}));
  for (const auto& box : dialogs.boxes) {
    EXPECT_EQ(box.caption, "提示");
    EXPECT_EQ(box.buttons, BoxButtons::OkCancel);
  }
  for (const auto& line : Memo()) EXPECT_EQ(line.find("本次搜索中有"), std::string::npos) << line;
}

// While the second answer's box is open the third arrives: the second is not listed yet, so the
// third matches the first entry only, in a box nested in the second's, and is listed; the second's
// intake then goes on with the table as it was left and meets the third.
TEST_F(Search, AThirdDuplicateArrivingDuringABoxWarnsNested) {
  bool replied = false;
  dialogs.whileOpen = [&](const MessageBoxRequest&, int) {
    if (std::exchange(replied, true)) return;
    Reply(Ip(198, 18, 1, 12), Answer(kMacA));
  };
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  Reply(Ip(198, 18, 1, 11), Answer(kMacA));
  const std::string head = "两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：";
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{head + "198.18.1.10      198.18.1.11，请通过串口功能设置",
                                      head + "198.18.1.10      198.18.1.12，请通过串口功能设置",
                                      head + "198.18.1.12      198.18.1.11，请通过串口功能设置"}));
  EXPECT_EQ(dialogs.maxDepth, 2);
  EXPECT_EQ(Lines().size(), 3u);
}

// Whatever arrives while the search runs is taken in; the module address ends at the first ">" or
// at the end of the datagram, and only a reply without any module address is dropped.
TEST_F(Search, TakesInOddDatagramsAsTheEnvelopeRuleSays) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 40), "Xno-bracket-at-all");
  Reply(Ip(198, 18, 1, 41), "<>,dropped entirely");
  Reply(Ip(198, 18, 1, 42), "<");
  Reply(Ip(198, 18, 1, 43), "");
  Reply(Ip(198, 18, 1, 44), "<short>");
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"198.18.1.40:no-bracket-at-all", "198.18.1.44:short"}));
  EXPECT_EQ(form->MyClass.SeenReplies[0], "no-bracket-at-all");
  EXPECT_EQ(form->MyClass.SeenReplies[1], "short");
  EXPECT_TRUE(form->MyClass.SeenReplies[2].empty());
}

// Another PC searching on the same segment sends the same kind of request as ours, from its own
// address: it is no module, so it is neither listed nor interpreted; the modules' answers are.
TEST_F(Search, AnotherPcsSearchRequestIsNotListed) {
  ClickSearch();
  Reply(Ip(198, 18, 0, 2), "<00:00:00:00:00:00>,<02:00:c6:12:00:02>,AT\r\n");
  Reply(Ip(198, 18, 0, 3), "<00:00:00:00:00:00>,<>,AT\r\n");
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"198.18.1.10:" + kMacA}));
  EXPECT_TRUE(form->MyClass.SeenReplies[1].empty());
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(form->Session().Searching());
}

TEST_F(Search, TheTwoHundredFiftySeventhReplyIsNotListedButStillWarns) {
  ClickSearch();
  for (unsigned i = 0; i < 256; ++i) {
    net.Deliver(SockAddr{Ip(198, 18, 2, i), 5000}, 5000, Answer("M" + std::to_string(i)), 1);
  }
  loop.AdvanceBy(1);
  ASSERT_EQ(Lines().size(), 256u);
  Reply(Ip(198, 18, 3, 1), Answer("M0"));
  EXPECT_EQ(Lines().size(), 256u);
  EXPECT_EQ(form->MyClass.ModuleCount, 256);
  EXPECT_EQ(
      dialogs.Texts(),
      (std::vector<std::string>{"两模块的MAC地址相同，MAC地址为：M0，IP地址分别为：198.18.2.0      "
                                "198.18.3.1，请通过串口功能设置"}));
}

TEST_F(Search, ChoosingALineTargetsThatModuleAndReadsItAtOnce) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  Reply(Ip(198, 18, 1, 11), Answer(kMacB));
  const auto sentBefore = net.sent.size();

  form->ListBoxIP->Pick(1);
  EXPECT_EQ(form->MyClass.SelectedModule, 1);
  EXPECT_EQ(form->MyClass.SelectedMac, kMacB);
  EXPECT_FALSE(form->Session().Searching());  // the intake has ended
  loop.AdvanceBy(30);
  ASSERT_EQ(net.sent.size(), sentBefore + 1);
  EXPECT_EQ(net.sent.back().payload, "<" + kMacB + ">,<02:00:c6:12:00:01>,AT\r\n");

  // A late search reply is no longer listed.
  Reply(Ip(198, 18, 1, 12), Answer("4E:17:00:00:00:0C"));
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(Search, ChoosingTheSameLineAgainStartsAnotherRead) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  form->ListBoxIP->Pick(0);
  loop.AdvanceBy(30);
  DriveTo(form->Session(), std::nullopt);  // as at the end of a read
  form->TimerRead->SetEnabled(false);
  const auto sentBefore = net.sent.size();
  form->ListBoxIP->Pick(0);
  EXPECT_EQ(form->Session().Pending(), kLinkTestSend);
  loop.AdvanceBy(30);
  ASSERT_EQ(net.sent.size(), sentBefore + 1);
  EXPECT_EQ(net.sent.back().payload, "<" + kMacA + ">,<02:00:c6:12:00:01>,AT\r\n");
}

TEST_F(Search, AClickOnTheEmptyPartOfTheListChangesNothing) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  const auto sentBefore = net.sent.size();
  form->ListBoxIP->Pick(-1);
  loop.AdvanceBy(200);
  EXPECT_EQ(form->MyClass.SelectedModule, -1);
  EXPECT_TRUE(form->Session().Searching());
  EXPECT_EQ(net.sent.size(), sentBefore);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(Search, ASecondSearchEmptiesListAndSelectionSoOperationsAreRefused) {
  ClickSearch();
  Reply(Ip(198, 18, 1, 10), Answer(kMacA));
  form->ListBoxIP->Pick(0);
  loop.AdvanceBy(30);
  form->TimerRead->SetEnabled(false);

  ClickSearch();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(form->ListBoxIP->ItemIndex(), -1);
  EXPECT_EQ(form->MyClass.SelectedModule, -1);
  EXPECT_EQ(form->MyClass.ModuleMacs[0], "0");
  EXPECT_TRUE(form->Session().Searching());
  EXPECT_EQ(net.sent.back().payload, kSearchRequest);

  const auto sentBefore = net.sent.size();
  form->But_IPCheck->Click();
  loop.AdvanceBy(200);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"请选择IP！"}));
  EXPECT_EQ(net.sent.size(), sentBefore);
}

// A flood of one module's answer, arriving while the box is open: one box, the tables bounded at
// 256, and the answers that repeat the warning counted in a few log lines (at 1, 10, 100, ...),
// not a box or a line each.
TEST_F(Search, AFloodOfOneModuleAddressDrawsABoundedNumberOfBoxesAndIsCounted) {
  constexpr int kReplies = 400;
  const std::uint32_t flooder = Ip(198, 18, 1, 66);
  int takenIn = 0;
  auto receive = form->MySocket->OnReceive;
  form->MySocket->OnReceive = [&](TcmSocket* s, int peer, std::uint16_t port, std::uint32_t ip,
                                  const char* buf, int len) {
    if (ip == flooder) ++takenIn;
    receive(s, peer, port, ip, buf, len);
  };
  // The operator leaves each box open for a moment; replies keep arriving meanwhile.
  dialogs.whileOpen = [&](const MessageBoxRequest&, int) { loop.AdvanceBy(1); };

  ClickSearch();
  for (int i = 0; i < kReplies; ++i) net.Deliver(SockAddr{flooder, 5000}, 5000, Answer(kMacA), i);
  loop.AdvanceBy(kReplies + 10);
  loop.RunUntil([] { return false; }, 1000);

  ASSERT_EQ(takenIn, kReplies);
  EXPECT_EQ(form->MyClass.ModuleCount, 256);
  EXPECT_EQ(Lines().size(), 256u);
  // The boxes nested past the most that may be open at once go into the log instead.
  const std::string warning =
      "两个或以上的模块MAC地址、IP地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址为：198.18.1.66，"
      "请通过串口功能设置";
  std::size_t logged = 0;
  for (const auto& line : Memo()) logged += line.find("【提示】" + warning) != std::string::npos;
  for (const auto& text : dialogs.Texts()) EXPECT_EQ(text, warning);
  EXPECT_EQ(dialogs.Texts().size() + logged,
            static_cast<std::size_t>(SearchIntake::kWindowWarningsPerAddress));
  std::vector<std::string> counted;
  for (const auto& line : Memo()) {
    const auto at = line.find("本次搜索中有 ");
    if (at != std::string::npos) counted.push_back(line.substr(at));
  }
  auto line = [](int n) {
    return "本次搜索中有 " + std::to_string(n) +
           " 个应答会使同一地址的重复警告超过 8 个：只计数，不再弹框";
  };
  EXPECT_EQ(counted, (std::vector<std::string>{line(1), line(10), line(100)}));
}

}  // namespace
}  // namespace tovik
