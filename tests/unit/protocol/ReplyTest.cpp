// Reading replies: an answer found by its keyword wherever it stands and its value read after the
// separator, echoes never taken for answers, values cut at their field sizes, digits outside a
// box's list, replies that do not read, and the flood of junk that keeps boxes opening.

#include <gtest/gtest.h>
#include <cstdio>

#include "ProtocolFixture.h"
#include "protocol/Envelope.h"

namespace tovik {
namespace {

struct Reply {
  const char* name;
  PendingStep code;
  std::string text;
  std::function<std::string(TFrmMain&)> shown;
  std::string expected;
};

void PrintTo(const Reply& r, std::ostream* os) {
  *os << r.name;
}

struct Replies : ProtocolFixture, ::testing::WithParamInterface<Reply> {};

TEST_P(Replies, ValueLandsInItsControl) {
  ChooseModule();
  DriveTo(form->Session(), GetParam().code);
  form->InterpretReply(GetParam().text);
  EXPECT_EQ(GetParam().shown(*form), GetParam().expected);
  EXPECT_EQ(form->Session().ReplyErrorCount(), 0);
}

std::string ModelText(TFrmMain& f) {
  return f.Cmb_Model->Text() + "/" + std::to_string(f.Cmb_Model->ItemIndex());
}
std::string UartText(TFrmMain& f) {
  return f.Cmb_Baud->Text() + "|" + f.Cmb_DataBit->Text() + "|" + f.Cmb_StopBit->Text() + "|" +
         f.Cmb_Parity->Text();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Replies,
    ::testing::Values(
        Reply{"IpThenOk", QueryWait(Param::IP), "+IP:192.168.1.199\r\nOK\r\n",
              [](TFrmMain& f) { return f.Edt_IP->Text(); }, "192.168.1.199"},
        Reply{"KeywordAfterOtherBytes", QueryWait(Param::IP), "xx+IP:1.2.3.4\r\n",
              [](TFrmMain& f) { return f.Edt_IP->Text(); }, "1.2.3.4"},
        Reply{"AfterAnEchoAndABlankLine", QueryWait(Param::Gateway),
              "AT+GATEWAY=?\r\n\r\n+GATEWAY:1.2.3.4\r\n",
              [](TFrmMain& f) { return f.Edt_GATEWAY->Text(); }, "1.2.3.4"},
        Reply{"NoCrReadsToTheEnd", QueryWait(Param::Mask), "+MASK=255.0.0.0",
              [](TFrmMain& f) { return f.Edt_MASK->Text(); }, "255.0.0.0"},
        Reply{"TextCutAtNineteenBytes", QueryWait(Param::Gateway),
              "+GATEWAY=" + std::string(30, '7') + "\r\n",
              [](TFrmMain& f) { return f.Edt_GATEWAY->Text(); }, std::string(19, '7')},
        Reply{"CutKeepsWholeCp936Characters", QueryWait(Param::Name),
              "+NAME=" + std::string(18, 'a') + "\xB2\xE2\r\n",
              [](TFrmMain& f) { return f.Edt_Name->Text(); }, std::string(18, 'a')},
        Reply{"LineFeedStaysInAValue", QueryWait(Param::Name), "+NAME=ab\ncd\r\n",
              [](TFrmMain& f) { return f.Edt_Name->Text(); }, "ab\ncd"},
        Reply{"ChineseName", QueryWait(Param::Name), "+NAME=\xB2\xE2\xCA\xD4\r\n",
              [](TFrmMain& f) { return f.Edt_Name->Text(); }, "测试"},
        Reply{"NulEndsTheReply", QueryWait(Param::Port),
              std::string("+PORT=80\0"
                          "81\r\n",
                          14),
              [](TFrmMain& f) { return f.Edt_Port->Text(); }, "80"},
        Reply{"WorkModeUdp", QueryWait(Param::Model), "+MODEL=2\r\n", ModelText, "UDP/2"},
        Reply{"WorkModeDigitOutsideList", QueryWait(Param::Model), "+MODEL=7\r\n", ModelText,
              "/-1"},
        Reply{"DhcpOn", QueryWait(Param::DHCP), "+DCHP=1\r\n",
              [](TFrmMain& f) { return f.DCHP_Model->Text(); }, "打开"},
        Reply{"Uart", QueryWait(Param::UART), "+UART=115200,8,1,0\r\n", UartText,
              "115200|8|1|None"},
        Reply{"UartDigitsOutsideLists", QueryWait(Param::UART), "+UART=9600,7,5,9\r\n", UartText,
              "9600|7||"},
        Reply{"UartBaudCutAtSixDigitsStillFound", QueryWait(Param::UART),
              "+UART=12345678,9,3,1\r\n", UartText, "123456|9|2|Odd"},
        Reply{"Version", QueryWait(Param::Version), "+VER=V2.07-build-2024-long-text\r\n",
              [](TFrmMain& f) { return f.LaVersion->Text(); }, "V2.07-build-2024-long-text"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply that holds its keyword but does not read is a bad answer: the query is asked again and
// its field keeps what it showed.
struct BadReply {
  const char* name;
  PendingStep code;
  std::string text;
  PendingStep resend;
};

void PrintTo(const BadReply& r, std::ostream* os) {
  *os << r.name;
}

struct BadReplies : ProtocolFixture, ::testing::WithParamInterface<BadReply> {};

TEST_P(BadReplies, AreAskedAgainAndFillNothing) {
  ChooseModule();
  const std::string before =
      ModelText(*form) + "|" + UartText(*form) + "|" + form->Edt_GATEWAY->Text();
  DriveTo(form->Session(), GetParam().code);
  form->InterpretReply(GetParam().text);
  EXPECT_EQ(ModelText(*form) + "|" + UartText(*form) + "|" + form->Edt_GATEWAY->Text(), before);
  EXPECT_EQ(form->Session().ReplyErrorCount(), 1);
  EXPECT_EQ(form->Session().Pending(), GetParam().resend);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadReplies,
    ::testing::Values(BadReply{"WorkModeCrWhereTheDigitShouldBe", QueryWait(Param::Model),
                               "+MODEL=\r\n", QuerySend(Param::Model)},
                      BadReply{"WorkModeReplyEndsBeforeTheDigit", QueryWait(Param::Model), "+MODEL",
                               QuerySend(Param::Model)},
                      BadReply{"UartWithoutComma", QueryWait(Param::UART), "+UART=ERROR\r\nOK",
                               QuerySend(Param::UART)},
                      BadReply{"UartEndsEarly", QueryWait(Param::UART), "+UART=9600,8",
                               QuerySend(Param::UART)},
                      BadReply{"EchoAlone", QueryWait(Param::Gateway), "AT+GATEWAY=?\r\n",
                               QuerySend(Param::Gateway)},
                      BadReply{"EchoThenError", QueryWait(Param::Gateway),
                               "AT+GATEWAY=?\r\nERROR\r\n", QuerySend(Param::Gateway)}),
    [](const auto& info) { return std::string(info.param.name); });

// The envelope: the module address is whatever stands between "<" and the first ">", of any
// length; without ">," after it there is no envelope at all.
TEST(Envelope, ReadsTheAddressBetweenTheBracketsAndTheReplyAfterIt) {
  struct Case {
    std::string datagram;
    std::optional<std::pair<std::string, std::string>> read;
  };
  const std::vector<Case> cases = {
      {"<4E:17:00:00:00:0A>,OK\r\n", {{"4E:17:00:00:00:0A", "OK\r\n"}}},
      {"<MODULE-ADDRESS-0019>,+IP:1.2.3.4\r\n", {{"MODULE-ADDRESS-0019", "+IP:1.2.3.4\r\n"}}},
      {"<M>,", {{"M", ""}}},
      {"<A\x1b[2J>,OK", {{"A\x1b[2J", "OK"}}},
      {"<a>b>,OK", std::nullopt},
      {"<>,OK", std::nullopt},
      {"<abc>", std::nullopt},
      {"<abc", std::nullopt},
      {"x<abc>,OK", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto envelope = ReadEnvelope(c.datagram);
    ASSERT_EQ(envelope.has_value(), c.read.has_value()) << c.datagram;
    if (!envelope) continue;
    EXPECT_EQ(envelope->address, c.read->first) << c.datagram;
    EXPECT_EQ(envelope->reply, c.read->second) << c.datagram;
  }
}

TEST_F(ProtocolFixture, OkAnywhereAcknowledgesASet) {
  ChooseModule();
  // Each answer answers a set command of its own: one answer is taken per command sent.
  for (const char* text : {"ERROR BUT OK", "BOOKED", "OK"}) {
    form->But_Port->Click();
    form->InterpretReply(text);
    EXPECT_EQ(Log().end()[-2], "          设置模块端口成功") << text;
  }
  form->But_Port->Click();
  form->InterpretReply("ok");
  EXPECT_EQ(Log().end()[-2], "          设置模块端口失败");
  // Not in an echo of the command, though: that is the module repeating what it was sent.
  form->Edt_Port->SetText("4000");
  form->But_Port->Click();
  form->InterpretReply("AT+PORT=4000\r\nERROR NO BOOK\r\n");
  EXPECT_EQ(Log().end()[-2], "          设置模块端口成功");
  form->But_Port->Click();
  form->InterpretReply("AT+PORT=4000 BOOK\r\nERROR\r\n");
  EXPECT_EQ(Log().end()[-2], "          设置模块端口失败");
}

TEST_F(ProtocolFixture, RepliesWhileNothingWaitsChangeNothingButTheTickTiming) {
  ChooseModule();
  // A search running, nothing in hand, a query or the link test not sent yet.
  struct State {
    bool search;
    std::optional<PendingStep> pending;
  };
  for (const State& state : {State{true, std::nullopt}, State{false, std::nullopt},
                             State{false, QuerySend(Param::IP)}, State{false, kLinkTestSend}}) {
    DriveTo(form->Session(), state.pending);
    if (state.search) form->Session().Search();
    const auto lines = Memo().size();
    form->InterpretReply("+IP:1.1.1.1\r\nOK\r\n");
    EXPECT_EQ(form->Session().Pending(), state.pending);
    EXPECT_EQ(form->Session().Searching(), state.search);
    EXPECT_EQ(Memo().size(), lines);
  }
  EXPECT_EQ(form->Edt_IP->Text(), "192.168.1.199");
}

// Junk from anyone on the segment while boxes are open: every box opened runs the loop, whose
// datagrams open more. At most four are open at once; what would open beyond goes into the log
// with its caption, so no warning is lost and the stack stays bounded.
TEST_F(ProtocolFixture, JunkFloodKeepsBoxNestingBoundedAndLosesNothing) {
  dialogs.whileOpen = [&](const MessageBoxRequest&, int) { loop.AdvanceBy(3); };
  form->But_UDPFind->Click();
  constexpr int kPairs = 20;
  for (int i = 0; i < 2 * kPairs; ++i) {
    // Each junk module address from two hosts: each pair draws its own warning.
    char reply[32];
    std::snprintf(reply, sizeof reply, "<SAME-ADDRESS-%05d>,junk", i / 2);
    net.Deliver(SockAddr{Ip(198, 18, 1, static_cast<unsigned>(i + 1)), 5000}, 5000, reply, i);
  }
  loop.AdvanceBy(2 * kPairs + 100);
  const int warnings = kPairs;
  int overflowed = 0;
  for (const auto& line : Log()) overflowed += line.rfind("【提示】两模块的MAC地址相同", 0) == 0;
  EXPECT_EQ(dialogs.maxDepth, TApplication::kMaxOpenBoxes);
  EXPECT_GT(overflowed, 0);
  EXPECT_EQ(static_cast<int>(dialogs.boxes.size()) + overflowed, warnings);
  // Every junk sender is listed, after the module that answered the search.
  EXPECT_EQ(form->ListBoxIP->Items().size(), static_cast<std::size_t>(2 * kPairs + 1));
  EXPECT_EQ(app.OpenBoxes(), 0);
}

// The same flood while a query waits, forged with the chosen module's address and sent from its
// IP (from any other, it reaches no field at all): the fourth bad answer gives up with one box,
// and since the give-up stops the tick, the junk arriving inside it cannot open another.
TEST_F(ProtocolFixture, JunkWhileAQueryWaitsGivesUpOnceAndStaysQuiet) {
  ChooseModule();
  module->Script(ModuleModel::Answer::Silent, 100);
  int depthSeen = 0;
  dialogs.whileOpen = [&](const MessageBoxRequest&, int depth) {
    depthSeen = std::max(depthSeen, depth);
    loop.AdvanceBy(500);
  };
  form->But_IPCheck->Click();
  // Slower than the 30 ms re-arm, so each resend goes out before the next junk arrives.
  for (int i = 0; i < 100; ++i) {
    net.Deliver(SockAddr{module->ip, 5000}, 5000, "<" + module->address + ">,+JUNK\r\n",
                60 + 40 * i);
  }
  loop.AdvanceBy(5000);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"连续3次应答错误"});
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(SentCommands(), std::vector<std::string>(4, "AT+IP=?"));
}

// A host at another IP answering in the chosen module's name, faster than the module, fills no
// field. The module's own answer to another PC's query (another keyword) is not taken either: the
// query is asked again, and the log says once for the module that another program talks to it.
TEST_F(ProtocolFixture, AnswersFromElsewhereOrToAnotherProgramAreNotTaken) {
  ChooseModule();
  ModuleModel impostor(loop, Ip(198, 18, 0, 99), kModuleMac);
  impostor.replyDelayMs = 1;
  impostor.params.ip = "6.6.6.6";
  impostor.params.port = "6666";
  impostor.AttachUdp(net);
  form->But_IPCheck->Click();
  loop.AdvanceBy(1000);
  EXPECT_EQ(form->Edt_IP->Text(), module->params.ip);

  const std::string foreign = "另有程序在与此模块通信：收到了本程序未发送的命令的应答";
  for (int round = 0; round < 2; ++round) {
    const std::size_t sent = SentCommands().size();
    form->Cmb_Model->SetItemIndex(0);
    form->But_PortCheck->Click();
    // The query goes out 50 ms after the click; the module's answer to the other PC comes 1 ms
    // after it, before its own.
    net.Deliver(SockAddr{kModuleIp, 5000}, 5000, std::string("<") + kModuleMac + ">,+MODEL=3\r\n",
                51);
    loop.AdvanceBy(1000);
    const auto commands = SentCommands();
    EXPECT_EQ(std::vector<std::string>(commands.begin() + static_cast<long>(sent), commands.end()),
              std::vector<std::string>(2, "AT+PORT=?"));
    EXPECT_EQ(form->Edt_Port->Text(), module->params.port);
    EXPECT_EQ(form->Cmb_Model->ItemIndex(), 0);
  }
  EXPECT_EQ(CountLog(foreign), 1);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// While a module is chosen, a datagram that names another module (a second PC's module, a late
// answer, a flood) reaches no field and moves no timer: the chosen module's read goes on at its own
// pace.
TEST_F(ProtocolFixture, OnlyTheChosenModulesAnswersCount) {
  ChooseModule();
  const auto sendsAlone = [&] {
    form->But_Read->Click();
    loop.AdvanceBy(3000);
    return module->commandTimes;
  }();
  const std::string before = form->Edt_GATEWAY->Text();
  module->commands.clear();
  module->commandTimes.clear();
  const std::int64_t start = loop.NowMs();
  form->But_Read->Click();
  // Every 10 ms, another module's answers to whatever might be asked, and junk.
  for (int i = 0; i < 300; ++i) {
    net.Deliver(SockAddr{Ip(198, 18, 0, 77), 5000}, 5000,
                "<AC:12:34:56:78:FF>,+GATEWAY:6.6.6.6\r\n+IP:6.6.6.6\r\nOK\r\n", 10 * i);
    net.Deliver(SockAddr{Ip(198, 18, 0, 78), 5000}, 5000, "OK\r\n", 10 * i + 5);
  }
  loop.AdvanceBy(3000);
  EXPECT_EQ(form->Edt_GATEWAY->Text(), before);
  EXPECT_EQ(form->LaVersion->Text(), "V2.07");
  ASSERT_EQ(module->commandTimes.size(), sendsAlone.size());
  for (std::size_t i = 0; i < sendsAlone.size(); ++i) {
    EXPECT_EQ(module->commandTimes[i] - start, sendsAlone[i] - sendsAlone[0] + 30) << i;
  }
}

}  // namespace
}  // namespace tovik
