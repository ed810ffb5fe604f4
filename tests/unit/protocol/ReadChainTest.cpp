// The transmit tick and the reply side together: read-all, single queries, the resend rule, the
// reply watch, the factory default's read-back, and boxes opened while replies keep arriving.

#include <gtest/gtest.h>

#include <ctime>

#include "ProtocolFixture.h"
#include "platform/Posix.h"
#include "support/ModuleParams.h"

namespace tovik {
namespace {

using Answer = ModuleModel::Answer;

// The commands a read-all sends, in order; the tests below compare against it and size their waits
// by its length.
const std::vector<std::string> kReadAll = ReadAllCommands();

// Adds nothing to ProtocolFixture; it only names the suite.
struct ReadChain : ProtocolFixture {};

// The first send goes 30 ms after the click, and each later one 30 ms after the reply to the one
// before, never on a fixed period.
TEST_F(ReadChain, ReadAllOverUdpQueriesEveryRowEachThirtyMsAfterTheReply) {
  ChooseModule();
  // Seven milliseconds keeps the reply delay apart from the 30 ms re-arm in the gaps checked
  // below.
  module->replyDelayMs = 7;
  // The digits chosen so that the combo boxes show items other than their first: model 2 reads as
  // UDP, DHCP 1 as 打开, and the UART's stop-bit digit 2 and parity digit 2 read as 1.5 and Even.
  module->params.model = "2";
  module->params.dchp = "1";
  module->params.uart = "9600,8,2,2";
  const auto start = loop.NowMs();
  form->But_Read->Click();
  loop.AdvanceBy(2000);

  // Worked gaps: the AT goes at start + 30; each later command follows its predecessor by 7 ms of
  // reply delay plus the 30 ms re-arm, so 37 ms.
  ASSERT_EQ(SentCommands(), kReadAll);
  EXPECT_EQ(net.sent[0].atMs - start, 30);
  for (std::size_t i = 1; i < net.sent.size(); ++i) {
    EXPECT_EQ(net.sent[i].atMs - net.sent[i - 1].atMs, 7 + 30) << SentCommands()[i];
  }
  EXPECT_EQ(form->Cmb_Model->Text(), "UDP");
  EXPECT_EQ(form->Edt_GATEWAY->Text(), "192.168.1.1");
  EXPECT_EQ(form->Edt_MASK->Text(), "255.255.255.0");
  EXPECT_EQ(form->Edt_IP->Text(), "192.168.1.199");
  EXPECT_EQ(form->Edt_DIP->Text(), "192.168.1.190");
  EXPECT_EQ(form->Edt_Port->Text(), "12345");
  EXPECT_EQ(form->Edt_DPort->Text(), "6000");
  EXPECT_EQ(form->DCHP_Model->Text(), "打开");
  EXPECT_EQ(form->Edt_Name->Text(), "测试A1");  // CP936 on the wire, UTF-8 in the box
  EXPECT_EQ(form->Cmb_Baud->Text(), "9600");
  EXPECT_EQ(form->Cmb_DataBit->Text(), "8");
  EXPECT_EQ(form->Cmb_StopBit->Text(), "1.5");
  EXPECT_EQ(form->Cmb_Parity->Text(), "Even");
  EXPECT_EQ(form->Edt_MAC->Text(), kModuleMac);
  EXPECT_EQ(form->LaVersion->Text(), "V2.07");
  // At the chain's end the version label is disabled and the transmit timer stopped.
  EXPECT_FALSE(form->LaVersion->Enabled());
  EXPECT_FALSE(form->TimerRead->Enabled());
  EXPECT_TRUE(dialogs.boxes.empty());

  // The log: each send line plain, each result line ten blanks in and followed by an empty line.
  const auto log = LogFrom(8);
  const std::vector<std::string> head = {"发送AT命令",   "          AT命令响应成功",   "",
                                         "查询工作模式", "          查询工作模式成功", ""};
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), head);
  const std::vector<std::string> tail = {"读取版本号", "          读取版本号成功",
                                         "版本号为： V2.07", ""};
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), tail);
  // Three lines per command (send, result, blank) and one more for the version line: 3N + 1 for N
  // commands.
  EXPECT_EQ(log.size(), kReadAll.size() * 3 + 1);
  // The stamp is the local date and time as the locale writes them ("%x %X").
  auto stampOf = [](std::time_t t) {
    char text[64];
    std::tm local{};
    localtime_r(&t, &local);
    return std::string(text, std::strftime(text, sizeof text, "%x %X", &local));
  };
  const std::time_t now = std::time(nullptr);
  // The stamp comes from the wall clock, not the virtual loop, so the second may roll over between
  // logging and this check; either second is accepted.
  EXPECT_TRUE(Memo()[8] == stampOf(now) + ": 发送AT命令" ||
              Memo()[8] == stampOf(now - 1) + ": 发送AT命令")
      << Memo()[8];
}

TEST_F(ReadChain, ReadAllOverSerialFillsEveryFieldToo) {
  UseSerial();  // no module chosen: the serial line needs none
  form->But_Read->Click();
  // Half a second per command is room enough for every serial reply.
  loop.AdvanceBy(static_cast<int>(kReadAll.size()) * 500);
  EXPECT_EQ(module->commands, kReadAll);
  // Bare lines on the wire, one per command.
  ASSERT_EQ(serial->written.size(), kReadAll.size());
  EXPECT_EQ(serial->written[1], "AT+MODEL=?\r\n");
  EXPECT_EQ(form->Edt_Name->Text(), "测试A1");
  EXPECT_EQ(form->LaVersion->Text(), "V2.07");
  EXPECT_TRUE(net.sent.empty());
}

TEST_F(ReadChain, SingleQueryEndsAfterItsReply) {
  ChooseModule();
  module->params.ip = "10.0.0.7";
  form->But_IPCheck->Click();
  // A single query goes out 50 ms after its click: nothing at 49 ms, the query at 50 ms.
  loop.AdvanceBy(49);
  EXPECT_TRUE(net.sent.empty());
  loop.AdvanceBy(1);
  ASSERT_EQ(SentCommands(), std::vector<std::string>{"AT+IP=?"});
  loop.AdvanceBy(2000);  // the tick keeps running idle on UDP, sending nothing
  EXPECT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(form->Edt_IP->Text(), "10.0.0.7");
  // The reply clears the single-query flag while Pending stays on the query's wait and the timer
  // keeps running.
  EXPECT_FALSE(form->Session().SingleQuery());
  EXPECT_EQ(form->Session().Pending(), QueryWait(Param::IP));
  EXPECT_TRUE(form->TimerRead->Enabled());
}

// bad and silent are how many bad and how many silent answers the model is scripted to give.
struct FailedSingleQuery {
  const char* name;
  int bad;
  int silent;
};

struct SingleQueryFlag : ProtocolFixture, ::testing::WithParamInterface<FailedSingleQuery> {};

// A single query that never gets a good answer leaves its flag set; the next read-all then sends
// only AT and the work-mode query, and clears the flag.
TEST_P(SingleQueryFlag, FailedSingleQueryLeavesItsFlagAndStopsTheNextReadAllAfterTheWorkMode) {
  ChooseModule();
  module->Script(Answer::Bad, GetParam().bad);
  module->Script(Answer::Silent, GetParam().silent);
  form->But_GATEWAYCheck->Click();
  loop.AdvanceBy(1000);
  EXPECT_TRUE(form->Session().SingleQuery());
  // Counts the failed query's sends so the slice below holds the read-all's alone.
  const auto before = net.sent.size();
  form->But_Read->Click();
  loop.AdvanceBy(1000);
  auto sent = SentCommands();
  EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<long>(before), sent.end()),
            (std::vector<std::string>{"AT", "AT+MODEL=?"}));
  EXPECT_FALSE(form->Session().SingleQuery());
  EXPECT_EQ(form->Session().Pending(), QueryWait(Param::Model));
}

// The case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, SingleQueryFlag,
                         ::testing::Values(FailedSingleQuery{"NoReply", 0, 1},
                                           FailedSingleQuery{"FourBadReplies", 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// sent is the leading commands expected in order; box says whether the give-up box is expected.
struct ResendCase {
  const char* name;
  std::vector<Answer> script;  // the answers to the queries after the good AT answer
  std::vector<std::string> sent;
  bool box;
};

struct ResendRule : ProtocolFixture, ::testing::WithParamInterface<ResendCase> {};

// A bad answer resends the same query, and a good one resets the count: four bad in a row open the
// box, while BadGoodBad... ends with the fourth gateway query answered by the model's default and
// the mask query following.
TEST_P(ResendRule, CountsConsecutiveBadAnswersProgramWide) {
  const auto& c = GetParam();
  ChooseModule();
  module->Script(Answer::Good);
  for (auto a : c.script) module->Script(a);
  form->But_Read->Click();
  while (net.sent.size() < c.sent.size() && loop.NowMs() < 5000) loop.AdvanceBy(1);
  loop.AdvanceBy(20);
  auto sent = SentCommands();
  ASSERT_GE(sent.size(), c.sent.size());
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + static_cast<long>(c.sent.size())),
            c.sent);
  if (!c.box) {
    EXPECT_TRUE(dialogs.boxes.empty());
    return;
  }
  // A further second with no new send shows the give-up stopped the chain.
  loop.AdvanceBy(1000);
  EXPECT_EQ(net.sent.size(), c.sent.size());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "连续3次应答错误");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
  EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::None);
  // The failure is logged once; the query's wait is kept while the error count goes back to 0.
  EXPECT_EQ(CountLog("          查询工作模式失败"), 1);
  EXPECT_EQ(Log().back(), "");
  EXPECT_FALSE(form->TimerRead->Enabled());
  EXPECT_EQ(form->Session().Pending(), QueryWait(Param::Model));
  EXPECT_EQ(form->Session().ReplyErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResendRule,
    ::testing::Values(ResendCase{"FourBadThenTheBox",
                                 {Answer::Bad, Answer::Bad, Answer::Bad, Answer::Bad},
                                 {"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?"},
                                 true},
                      ResendCase{"ThreeBadThenAnswered",
                                 {Answer::Bad, Answer::Bad, Answer::Bad},
                                 {"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?",
                                  "AT+GATEWAY=?"},
                                 false},
                      ResendCase{"BadGoodBadBadBadNoBox",
                                 {Answer::Bad, Answer::Good, Answer::Bad, Answer::Bad, Answer::Bad},
                                 {"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+GATEWAY=?", "AT+GATEWAY=?",
                                  "AT+GATEWAY=?", "AT+GATEWAY=?", "AT+MASK=?"},
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadChain, NoReplyToTheLinkTestStopsTheChainWithAckTimeout) {
  ChooseModule();
  // The AT is sent at 30 ms, so its reply comes at 230 ms.
  module->replyDelayMs = 200;  // later than the next tick
  // Each box opened runs the loop 100 ms, so the box opened at 180 ms sees the 230 ms reply.
  dialogs.whileOpen = [&](const MessageBoxRequest&, int) { loop.AdvanceBy(100); };
  form->But_Read->Click();
  loop.AdvanceBy(30);
  ASSERT_EQ(SentCommands(), std::vector<std::string>{"AT"});
  // The acknowledgement times out 150 ms after the AT: no box at 179 ms, the box at 180 ms.
  loop.AdvanceBy(149);
  EXPECT_TRUE(dialogs.boxes.empty());
  loop.AdvanceBy(1);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "应答超时");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
  EXPECT_FALSE(form->Session().AckPending());
  // The late reply came while the box was open and was interpreted there; the timer being stopped,
  // its next code is not sent.
  EXPECT_EQ(form->Session().Pending(), QuerySend(Param::Model));
  EXPECT_EQ(CountLog("          AT命令响应成功"), 1);
  loop.AdvanceBy(2000);
  EXPECT_EQ(net.sent.size(), 1u);
}

// With the socket inactive the tick opens the box and stops the timer, so the MAC query is never
// sent and stays QuerySend.
TEST_F(ReadChain, TickOnAnInactiveSocketSaysUdpIsNotUp) {
  ChooseModule();
  form->MySocket->SetActive(false);
  form->But_MACCheck->Click();
  loop.AdvanceBy(1000);
  EXPECT_TRUE(net.sent.empty());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "UDP没建立");
  EXPECT_EQ(dialogs.boxes[0].caption, "提示");
  EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::OkCancel);
  EXPECT_FALSE(form->TimerRead->Enabled());
  EXPECT_EQ(form->Session().Pending(), QuerySend(Param::MAC));
}

TEST_F(ReadChain, ReadAllAfterAConfirmedDefaultWaitsTwoSecondsAndReadsTheDefaultsBack) {
  ChooseModule();
  module->params.ip = "10.1.1.1";
  module->params.name = "xyz";
  module->replyDelayMs = 5;
  form->But_Default->Click();
  // The factory-default command goes out on the click itself, with no 50 ms delay.
  ASSERT_EQ(SentCommands(), std::vector<std::string>{"AT+DEFAULT"});
  const auto sentAt = net.sent[0].atMs;
  loop.AdvanceBy(30000);
  ASSERT_EQ(net.sent.size(), 1 + kReadAll.size());
  // Reply after 5 ms, a 3000 ms pause, then read-all's first tick 2000 ms later.
  EXPECT_EQ(net.sent[1].atMs - sentAt, 5 + 3000 + 2000);
  EXPECT_EQ(module->params, ModuleModel::Defaults());
  EXPECT_EQ(form->Edt_IP->Text(), "192.168.1.199");
  EXPECT_EQ(form->Edt_Name->Text(), "测试A1");
  const std::vector<std::string> head = {"设置模块出厂默认参数",
                                         "          恢复出厂设置命令响应成功", ""};
  auto log = LogFrom(8);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3), head);
}

TEST_F(ReadChain, ReadAllAtAnyOtherTimeStartsAfterThirtyMs) {
  ChooseModule("AC:00:00:00:00:01");  // no module answers: the set stays unanswered
  // Leaves the session waiting on an IP set that nothing will answer.
  DriveTo(form->Session(), SetWait(Param::IP));
  net.sent.clear();  // the set that put it in hand
  form->But_Read->Click();
  // Only after a confirmed default does read-all wait two seconds; here the AT goes at 30 ms.
  loop.AdvanceBy(30);
  EXPECT_EQ(SentCommands(), std::vector<std::string>{"AT"});
}

// No ChooseModule here: every query, set and default button must refuse on UDP with the stop box
// and touch no flag.
TEST_F(ReadChain, EveryQueryButtonNeedsAChosenModuleOnUdp) {
  std::vector<TButton*> buttons = {
      form->But_Read,       form->But_OneKey,    form->But_ModelCheck, form->But_GATEWAYCheck,
      form->But_MASKCheck,  form->But_IPCheck,   form->But_DIPCheck,   form->But_PortCheck,
      form->But_DPortCheck, form->But_UARTCheck, form->But_MACCheck,   form->But_DCHPCheck,
      form->But_NameCheck,  form->But_ReadVer,   form->But_Model,      form->But_GATEWAY,
      form->But_MASK,       form->But_IP,        form->But_DIP,        form->But_Port,
      form->But_DPort,      form->But_SetMAC,    form->But_SetUART,    form->But_SetDCHP,
      form->But_SetName,    form->But_Default};
  for (TButton* b : buttons) {
    SCOPED_TRACE(b->Name());
    // Cleared per button so each check sees only the box that button opened.
    dialogs.boxes.clear();
    b->Click();
    loop.AdvanceBy(500);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "请选择IP！");
    EXPECT_EQ(dialogs.boxes[0].caption, "提示");
    EXPECT_EQ(dialogs.boxes[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(dialogs.boxes[0].icon, BoxIcon::Stop);
    EXPECT_TRUE(Idle(form->Session()));
    EXPECT_FALSE(form->Session().WriteAll());
    EXPECT_FALSE(form->Session().SingleQuery());
  }
  EXPECT_TRUE(net.sent.empty());
  EXPECT_EQ(Memo().size(), 8u);  // the help text only
}

}  // namespace
}  // namespace tovik
