// A module whose answers come over the serial line in pieces (a 9600-baud module behind a USB
// adapter that holds bytes back sends one byte every 20 ms or so). An answer is taken when it is
// complete; a part waits for the rest; the rest of an answer given up is never taken for the next
// command's. Both the command line's channel and the window's collection.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "app/virtual/RecordingDialogs.h"
#include "discovery/SerialChannel.h"
#include "platform/LoopTimer.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/ModuleSession.h"
#include "support/FormFixture.h"
#include "support/ModuleParams.h"
#include "transport/ComPort.h"

namespace tovik {
namespace {

const std::vector<std::string> kReadAllCommands = ReadAllCommands();

// ASCII values only (its name included), so CP936 and UTF-8 agree.
ModuleModel::Params SlowModuleParams() {
  ModuleModel::Params p;
  p.model = "1";
  p.gateway = "198.18.1.254";
  p.mask = "255.255.254.0";
  p.ip = "198.18.1.10";
  p.name = "Slow1";
  p.uart = "9600,8,1,0";
  return p;
}

class Report : public SessionEvents {
 public:
  void ValueRead(Param param, const ParamValue& value) override { values[param] = TextOf(value); }
  void StepDone(Step, bool ok) override {
    if (!ok) ++failedSteps;
  }
  void ChainDone(Failure failure) override { chains.push_back(failure); }
  std::map<Param, std::string> values;
  int failedSteps = 0;
  std::vector<Failure> chains;
};

// A session on the serial channel with a module on the test device, owned the way the command
// line owns it.
struct SerialBench {
  SerialBench() {
    auto owned = std::make_unique<FakeSerialDevice>();
    device = owned.get();
    port = std::make_unique<TComPort>("ComPort", std::move(owned));
    port->SetPort("COM1");
    port->Open();
    channel = std::make_unique<SerialChannel>(loop, *port);
    session = std::make_unique<ModuleSession>(*channel, tick, pauses, report);
    tick.OnTimer = [this] { session->Tick(); };
    channel->Attach(session.get());
    module.params = SlowModuleParams();
    module.AttachSerial(*device);
  }

  VirtualLoop loop;
  FakeSerialDevice* device = nullptr;
  std::unique_ptr<TComPort> port;
  std::unique_ptr<SerialChannel> channel;
  LoopTimer tick{loop, 1000};
  TimedPause pauses{loop};
  Report report;
  std::unique_ptr<ModuleSession> session;
  ModuleModel module{loop, Ip(198, 18, 1, 10), "AC:12:34:56:78:9A"};
};

// One byte every 20 ms: the longest answer takes over half a second, well past the first look
// 300 ms after its command. Every value must still be the module's, every command asked once.
TEST(SlowSerialChannel, ReadAllTakesEachAnswerWhole) {
  SerialBench bench;
  bench.module.serialByteMs = 20;
  bench.session->ReadAll();
  bench.loop.AdvanceBy(60000);

  EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::None});
  EXPECT_EQ(bench.report.failedSteps, 0);
  EXPECT_EQ(bench.report.values, ValuesOf(bench.module.params));
  EXPECT_EQ(bench.module.commands, kReadAllCommands);
}

// A caller that cannot wait for an operator, on the serial channel itself: a lost answer to the
// link test or to a query is silence at the collection, and the command is asked again; a set
// whose OK is lost is judged by a query of its field. The window's collection is not touched by
// this (its session waits, as it always did).
TEST(SerialSilence, ALostAnswerIsAskedAgainAndALostOkSettledByAQuery) {
  using Answer = ModuleModel::Answer;
  {
    SerialBench bench;
    bench.session->ResendAfterSilence(7);
    bench.module.serialByteMs = 20;  // and slow: a part is never taken for silence
    bench.module.Script({Answer::Lost, Answer::Good, Answer::Good, Answer::Lost});
    bench.session->ReadAll();
    bench.loop.AdvanceBy(60000);
    EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::None});
    EXPECT_EQ(bench.report.values, ValuesOf(bench.module.params));
    auto expected = kReadAllCommands;
    expected.insert(expected.begin() + 3, kReadAllCommands[2]);
    expected.insert(expected.begin(), "AT");
    EXPECT_EQ(bench.module.commands, expected);
  }
  {
    SerialBench bench;
    bench.session->ResendAfterSilence(7);
    bench.module.Script(Answer::Lost);
    ASSERT_EQ(bench.session->Set(Param::Name, "BOOK"), SetRefusal::None);
    bench.loop.AdvanceBy(5000);
    EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::None});
    EXPECT_EQ(bench.module.commands, (std::vector<std::string>{"AT+NAME=BOOK", "AT+NAME=?"}));
    EXPECT_EQ(bench.module.params.name, "BOOK");
  }
}

// A module that says more than its answer: it echoes each command, or sends a CR LF or a stray byte
// before it. Every value is still the module's own, and every command is asked once. An echo that
// comes alone, its answer later, waits for the answer.
struct ChattyCase {
  const char* name;
  bool echo;
  std::string lead;
  int replyDelayMs;
  int byteMs;
};

class ChattySerialModule : public ::testing::TestWithParam<ChattyCase> {};

TEST_P(ChattySerialModule, ReadAllGivesItsOwnValues) {
  const auto& c = GetParam();
  SerialBench bench;
  bench.module.serialEcho = c.echo;
  bench.module.serialLead = c.lead;
  bench.module.replyDelayMs = c.replyDelayMs;
  bench.module.serialByteMs = c.byteMs;
  bench.session->ReadAll();
  bench.loop.AdvanceBy(60000);

  EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::None});
  EXPECT_EQ(bench.report.failedSteps, 0);
  EXPECT_EQ(bench.report.values, ValuesOf(bench.module.params));
  EXPECT_EQ(bench.module.commands, kReadAllCommands);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChattySerialModule,
                         ::testing::Values(ChattyCase{"EchoesCommands", true, "", 5, 0},
                                           ChattyCase{"CrLfFirst", false, "\r\n", 5, 0},
                                           ChattyCase{"StrayByteFirst", false, "\x7f", 5, 0},
                                           ChattyCase{"EchoAndCrLf", true, "\r\n", 5, 0},
                                           ChattyCase{"EchoAloneAtFirstLook", true, "", 400, 0},
                                           ChattyCase{"EchoThenSlowAnswer", true, "", 5, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A set over a line that echoes: the echo of "AT+NAME=BOOK" holds "OK", but only the module's own
// answer acknowledges the set.
TEST(ChattySerialModule, AnEchoedSetIsJudgedByTheAnswerAlone) {
  SerialBench bench;
  bench.module.serialEcho = true;
  bench.module.Script(ModuleModel::Answer::Bad);
  ASSERT_EQ(bench.session->Set(Param::Name, "BOOK"), SetRefusal::None);
  bench.loop.AdvanceBy(5000);
  EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::Refused});

  bench.report.chains.clear();
  ASSERT_EQ(bench.session->Set(Param::Name, "BOOK"), SetRefusal::None);
  bench.loop.AdvanceBy(5000);
  EXPECT_EQ(bench.report.chains, std::vector<Failure>{Failure::None});
  EXPECT_EQ(bench.module.params.name, "BOOK");
}

// Pieces of what a port gives, looked at one after another; the last look's outcome and what it
// took. A give-up (the command's time ran out) or a frame going out comes between looks.
struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;  // "|giveup" and "|frame" are the events between looks
  SerialAnswer::State last;
  std::string taken;
};

class SerialAnswerPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(SerialAnswerPieces, AreJoinedUntilTheLineEndsAndATailGivenUpIsDropped) {
  const auto& c = GetParam();
  auto owned = std::make_unique<FakeSerialDevice>();
  FakeSerialDevice& device = *owned;
  TComPort port("ComPort", std::move(owned));
  port.SetPort("COM1");
  port.Open();
  SerialAnswer answer;
  SerialAnswer::State state = SerialAnswer::State::Nothing;
  for (const auto& piece : c.pieces) {
    if (piece == "|giveup") {
      answer.GiveUp();
    } else if (piece == "|frame") {
      answer.Discard(port);
    } else {
      device.incoming += piece;
      state = answer.Collect(port);
    }
  }
  EXPECT_EQ(state, c.last);
  if (c.last == SerialAnswer::State::Complete) {
    EXPECT_EQ(answer.Take(), c.taken);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialAnswerPieces,
    ::testing::Values(
        PiecesCase{
            "APartWaitsForTheRest", {"+GATEWAY=192.16", "8.1.1"}, SerialAnswer::State::Part, ""},
        PiecesCase{"TheLineEndCompletesIt",
                   {"+GATEWAY=192.16", "8.1.1\r", "\n"},
                   SerialAnswer::State::Complete,
                   "+GATEWAY=192.168.1.1\r\n"},
        PiecesCase{"SeveralLinesAreOneAnswer",
                   {"+IP=10.0.0.7\r\n", "OK\r\n"},
                   SerialAnswer::State::Complete,
                   "+IP=10.0.0.7\r\nOK\r\n"},
        PiecesCase{"TheTailOfAnAnswerGivenUpIsNotTheNextOnes",
                   {"+MASK=255.25", "|giveup", "5.255.0\r\n+IP=10.0.0.7\r\n"},
                   SerialAnswer::State::Complete,
                   "+IP=10.0.0.7\r\n"},
        PiecesCase{"ATailStillComingWhenTheNextFrameGoesOutIsDropped",
                   {"+MASK=255.25", "|giveup", "5.2", "|frame", "55.0\r", "\n+IP=10.0.0.7\r\n"},
                   SerialAnswer::State::Complete,
                   "+IP=10.0.0.7\r\n"},
        PiecesCase{"WholeLinesWaitingWhenAFrameGoesOutAreDropped",
                   {"OK\r\n", "|frame", "+IP=10.0.0.7\r\n"},
                   SerialAnswer::State::Complete,
                   "+IP=10.0.0.7\r\n"},
        PiecesCase{"ATailAloneIsNothing",
                   {"+MASK=255.25", "|giveup", "5.255.0\r\n"},
                   SerialAnswer::State::Nothing,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The window: the same slow module on its serial line, read with the read button; the fields show
// the module's values, not pieces of two answers.
class SlowSerialWindow : public FormFixture {};

TEST_F(SlowSerialWindow, ReadAllFillsEveryFieldWithTheWholeValue) {
  dialogs.onSerialSetup = [](SerialSettings& s, const std::vector<std::string>&) {
    s.port = "COM1";
    return true;
  };
  form->N8->Click();
  ASSERT_TRUE(form->MyClass.SerialMode);
  ModuleModel module(loop, Ip(198, 18, 1, 10), "AC:12:34:56:78:9A");
  module.params = SlowModuleParams();
  module.serialByteMs = 20;
  module.AttachSerial(*serial);
  dialogs.boxes.clear();
  form->But_Read->Click();
  loop.AdvanceBy(60000);

  EXPECT_EQ(module.commands, kReadAllCommands);
  EXPECT_EQ(form->Cmb_Model->ItemIndex(), 1);
  EXPECT_EQ(form->Edt_GATEWAY->Text(), "198.18.1.254");
  EXPECT_EQ(form->Edt_MASK->Text(), "255.255.254.0");
  EXPECT_EQ(form->Edt_IP->Text(), "198.18.1.10");
  EXPECT_EQ(form->Edt_Name->Text(), "Slow1");
  EXPECT_EQ(form->Cmb_Baud->Text(), "9600");
  EXPECT_EQ(form->Edt_MAC->Text(), "AC:12:34:56:78:9A");
  EXPECT_EQ(form->LaVersion->Text(), "V2.07");
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace tovik
