// A module session on its own: no window, the virtual clock, and a channel that hands each frame to
// an in-process module and its answer back to the session. What goes on the wire (bytes and virtual
// ms) and which events the session reports, in which order: read-all, one set, the one-key write
// chain, the factory default, and a module that answers wrongly or not at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "platform/LoopTimer.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/ModuleSession.h"
#include "support/DriveSession.h"
#include "support/ModuleParams.h"

namespace tovik {
namespace {

constexpr std::uint32_t kModuleIp = 0xC6120014;  // 198.18.0.20
constexpr const char* kModuleMac = "AC:12:34:56:78:9A";
constexpr const char* kPcMac = "02:00:c6:12:00:01";
// Serial answers are read this long after a command, and after a MAC set (the module restarts its
// network side first) this long.
constexpr int kCollectMs = 300;
constexpr int kLateCollectMs = 1800;

// What a command looks like on the wire.
std::string Wire(bool serial, const std::string& command) {
  if (serial) return command + "\r\n";
  return std::string("<") + kModuleMac + ">,<" + kPcMac + ">," + command + "\r\n";
}

// How the module answers the next commands; after the script it answers well. Lost: the module
// takes the command and answers, and the answer is lost on the way.
enum class As { Good, Wrong, Silent, Lost };

// A channel with one module on it. Frames are recorded with their virtual ms. The module model
// answers each command unless the script says otherwise, and the answer reaches the session the way
// the window's channels deliver it: over UDP `replyDelayMs` later, over serial at the collection.
// Like the window's socket and collection handlers, every answer (and every serial collection)
// clears the reply watch before the session sees the text.
class ModuleChannel : public SessionChannel {
 public:
  struct Frame {
    std::int64_t atMs;
    std::string bytes;
  };

  ModuleChannel(VirtualLoop& loop, ModuleModel& module, bool serial)
      : loop_(loop), module_(module), serial_(serial) {}

  bool Serial() const override { return serial_; }
  bool Open() const override { return true; }
  std::string ModuleAddress(Use) const override { return address; }
  std::string LocalMac() const override { return kPcMac; }

  void Send(const std::string& frame) override {
    frames.push_back({loop_.NowMs(), frame});
    const std::string command =
        serial_ ? frame.substr(0, frame.size() - 2) : ParseFrame(frame).command;
    const As as = script.empty() ? As::Good : script.front();
    if (!script.empty()) script.pop_front();
    if (auto stray = strayBefore.find(command); stray != strayBefore.end()) {
      loop_.After(1, [this, text = stray->second] { Deliver(text); });
      strayBefore.erase(stray);
    }
    if (as == As::Silent) return;
    const std::string answer = as == As::Wrong ? wrongAnswer : module_.Respond(command);
    if (as == As::Lost) return;
    if (serial_) {
      unread_ += answer;
    } else {
      loop_.After(replyDelayMs, [this, answer] { Deliver(answer); });
    }
  }

  void CollectAnswer(bool late) override {
    collects.push_back(late);
    loop_.After(late ? kLateCollectMs : kCollectMs, [this, late] {
      session->NoteAnswer();
      const std::string text = std::exchange(unread_, {});
      if (!text.empty()) {
        session->Receive(text);
      } else {
        session->NothingCollected(late ? kLateCollectMs : kCollectMs);
      }
    });
  }

  // An answer arriving from the module now.
  void Deliver(const std::string& text) {
    if (clearsReplyWatch) session->NoteAnswer();
    session->Receive(text);
  }

  std::vector<std::string> Commands() const {
    std::vector<std::string> out;
    for (const auto& f : frames) {
      out.push_back(serial_ ? f.bytes.substr(0, f.bytes.size() - 2) : ParseFrame(f.bytes).command);
    }
    return out;
  }

  ModuleSession* session = nullptr;
  std::string address = kModuleMac;
  int replyDelayMs = 5;
  std::deque<As> script;
  std::string wrongAnswer = "ERROR\r\n";
  // Before the module's answer to this command, 1 ms after it, this arrives (the module's answer
  // to another PC's command): once.
  std::map<std::string, std::string> strayBefore;
  bool clearsReplyWatch = true;
  std::vector<Frame> frames;
  std::vector<bool> collects;  // serial: one per collection asked for, true when late

 private:
  VirtualLoop& loop_;
  ModuleModel& module_;
  bool serial_;
  std::string unread_;
};

std::string NameOf(Step step) {
  switch (step.kind) {
    case Step::Kind::LinkTest:
      return "AT";
    case Step::Kind::Query:
      return std::string("query ") + RowOf(step.param).keyword;
    case Step::Kind::Set:
      return std::string("set ") + RowOf(step.param).keyword;
    case Step::Kind::Default:
      return "default";
  }
  return "?";
}

std::string NameOf(Failure failure) {
  static const char* const names[] = {"None",     "Refused",     "TooManyErrors",
                                      "NoAnswer", "ChannelDown", "NotSent"};
  return names[static_cast<int>(failure)];
}

// Every event as a line of text with its virtual ms; the write chain's and the default's follow-ups
// are the test's to give.
class EventLog : public SessionEvents {
 public:
  struct Entry {
    std::int64_t atMs;
    std::string text;
  };
  explicit EventLog(VirtualLoop& loop) : loop_(loop) {}

  void Sent(Step step, SendPath path) override {
    Add("Sent " + NameOf(step) + (path == SendPath::Tick ? " by tick" : " at once"));
  }
  void ValueRead(Param param, const ParamValue& value) override {
    Add(std::string("Value ") + RowOf(param).keyword + " " + TextOf(value));
  }
  void StepDone(Step step, bool ok) override {
    Add("Done " + NameOf(step) + (ok ? " ok" : " failed"));
  }
  void GaveUp() override { Add("GaveUp"); }
  void NoAnswer() override { Add("NoAnswer"); }
  void ChannelDown() override { Add("ChannelDown"); }
  void ChainNext(Param param) override {
    Add(std::string("ChainNext ") + RowOf(param).keyword);
    if (onChainNext) onChainNext(param);
  }
  void DefaultDone() override {
    Add("DefaultDone");
    if (onDefaultDone) onDefaultDone();
  }
  void FollowBaudRate() override { Add("FollowBaudRate"); }
  void ModuleAddressChanged() override { Add("ModuleAddressChanged"); }
  void ForeignAnswer() override { Add("Foreign"); }
  void ChainDone(Failure failure) override { Add("ChainDone " + NameOf(failure)); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.text);
    return out;
  }
  std::vector<std::string> Tail(std::size_t n) const {
    const auto all = Texts();
    return {all.end() - static_cast<long>(std::min(n, all.size())), all.end()};
  }
  // Virtual ms of the first event with this text, -1 if none.
  std::int64_t TimeOf(const std::string& text) const {
    for (const auto& e : entries) {
      if (e.text == text) return e.atMs;
    }
    return -1;
  }

  std::vector<Entry> entries;
  std::function<void(Param)> onChainNext;
  std::function<void()> onDefaultDone;

 private:
  void Add(std::string text) { entries.push_back({loop_.NowMs(), std::move(text)}); }
  VirtualLoop& loop_;
};

// One session with its module, its transmit tick, its destination-IP timer and a pause policy, on
// the virtual clock at 0 ms.
struct Rig {
  explicit Rig(bool serial, bool blockingPause = false)
      : pauses(blockingPause ? std::unique_ptr<PausePolicy>(std::make_unique<BlockingPause>(loop))
                             : std::make_unique<TimedPause>(loop)),
        channel(loop, module, serial),
        session(channel, tick, *pauses, events, &destination) {
    tick.OnTimer = [this] { session.Tick(); };
    destination.OnTimer = [] {};
    channel.session = &session;
  }

  VirtualLoop loop;
  LoopTimer tick{loop, 1000};
  LoopTimer destination{loop, 4000};
  std::unique_ptr<PausePolicy> pauses;
  ModuleModel module{loop, kModuleIp, kModuleMac};
  ModuleChannel channel;
  EventLog events{loop};
  ModuleSession session;
};

// ---------------------------------------------------------------------------------------------
// Read-all

const std::vector<std::string> kReadAllCommands = ReadAllCommands();

// The events of a good read-all of a module holding the values the read-all test gives it.
std::vector<std::string> GoodReadAllEvents() {
  // The values the test sets, the name as the session reports it (UTF-8); the others the model's.
  const std::map<std::string, std::string> given = {{"MODEL", "2"},         {"IP", "10.0.0.7"},
                                                    {"DCHP", "1"},          {"NAME", "测试A1"},
                                                    {"UART", "9600,8,2,2"}, {"MAC", kModuleMac}};
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& p : kModuleParams) {
    const auto it = given.find(p.keyword);
    values.emplace_back(p.keyword, it == given.end() ? p.value : it->second);
  }
  std::vector<std::string> events = {"Sent AT by tick", "Done AT ok"};
  for (const auto& [keyword, value] : values) {
    events.push_back("Sent query " + keyword + " by tick");
    events.push_back("Value " + keyword + " " + value);
    events.push_back("Done query " + keyword + " ok");
  }
  events.push_back("ChainDone None");
  return events;
}

struct ReadAllCase {
  const char* name;
  friend void PrintTo(const ReadAllCase& c, std::ostream* os) { *os << c.name; }
  bool serial;
  int stepMs;  // from one command to the next
};

class ReadAll : public ::testing::TestWithParam<ReadAllCase> {};

TEST_P(ReadAll, ReadsEveryValueInChainOrderAtTheModulesPaceThenStops) {
  const auto& c = GetParam();
  Rig rig(c.serial);
  rig.module.params.model = "2";
  rig.module.params.ip = "10.0.0.7";
  rig.module.params.dchp = "1";
  rig.module.params.uart = "9600,8,2,2";
  rig.session.ReadAll();
  rig.loop.AdvanceBy(20000);

  ASSERT_EQ(rig.channel.Commands(), kReadAllCommands);
  EXPECT_EQ(rig.channel.frames[0].atMs, 30);
  for (std::size_t i = 0; i < rig.channel.frames.size(); ++i) {
    EXPECT_EQ(rig.channel.frames[i].bytes, Wire(c.serial, kReadAllCommands[i]));
    if (i > 0) {
      EXPECT_EQ(rig.channel.frames[i].atMs - rig.channel.frames[i - 1].atMs, c.stepMs)
          << kReadAllCommands[i];
    }
  }
  EXPECT_EQ(rig.events.Texts(), GoodReadAllEvents());
  EXPECT_FALSE(rig.tick.Enabled());
  EXPECT_EQ(rig.session.Pending(), QueryWait(Param::Version));
}

// UDP: each answer 5 ms after its command, the next command 30 ms after the answer. Serial: the
// answer is collected 300 ms after the command, the tick sends the next one 150 ms later.
INSTANTIATE_TEST_SUITE_P(Channels, ReadAll,
                         ::testing::Values(ReadAllCase{"Udp", false, 5 + 30},
                                           ReadAllCase{"Serial", true, kCollectMs + 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// One set

struct SetCase {
  const char* name;
  friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
  bool serial;
  Param param;
  const char* argument;
  const char* command;  // as the module receives it (CP936)
  std::vector<std::string> events;
  int answeredAtMs;
  std::vector<bool> collects;
};

class OneSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(OneSet, SendsAtOnceAndEndsWithTheModulesOk) {
  const auto& c = GetParam();
  Rig rig(c.serial);
  ASSERT_EQ(rig.session.Set(c.param, c.argument), SetRefusal::None);
  ASSERT_EQ(rig.channel.frames.size(), 1u);
  EXPECT_EQ(rig.channel.frames[0].atMs, 0);
  EXPECT_EQ(rig.channel.frames[0].bytes, Wire(c.serial, c.command));
  EXPECT_EQ(rig.session.Pending(), SetWait(c.param));
  // Only a destination-IP set waits for its answer under the destination timer.
  EXPECT_EQ(rig.destination.Enabled(), c.param == Param::DIP);
  rig.loop.AdvanceBy(5000);

  EXPECT_EQ(rig.events.Texts(), c.events);
  EXPECT_EQ(rig.events.entries.back().atMs, c.answeredAtMs);
  EXPECT_EQ(rig.channel.collects, c.collects);
  EXPECT_EQ(rig.channel.frames.size(), 1u);
  EXPECT_FALSE(rig.destination.Enabled());
  EXPECT_FALSE(rig.tick.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Params, OneSet,
    ::testing::Values(SetCase{"IpOverUdp",
                              false,
                              Param::IP,
                              "10.0.0.50",
                              "AT+IP=10.0.0.50",
                              {"Sent set IP at once", "Done set IP ok", "ChainDone None"},
                              5,
                              {}},
                      SetCase{"DestinationIpStopsItsTimer",
                              false,
                              Param::DIP,
                              "10.0.0.9",
                              "AT+DIP=10.0.0.9",
                              {"Sent set DIP at once", "Done set DIP ok", "ChainDone None"},
                              5,
                              {}},
                      SetCase{"NameGoesOutInCp936",
                              false,
                              Param::Name,
                              "泵站三号",
                              "AT+NAME=\xB1\xC3\xD5\xBE\xC8\xFD\xBA\xC5",
                              {"Sent set NAME at once", "Done set NAME ok", "ChainDone None"},
                              5,
                              {}},
                      SetCase{"MacOverUdpMovesTheModulesAddress",
                              false,
                              Param::MAC,
                              "AC:12:34:56:78:9B",
                              "AT+MAC=AC:12:34:56:78:9B",
                              {"Sent set MAC at once", "Done set MAC ok", "ModuleAddressChanged",
                               "ChainDone None"},
                              5,
                              {}},
                      SetCase{"MacOverSerialIsCollectedLate",
                              true,
                              Param::MAC,
                              "AC:12:34:56:78:9B",
                              "AT+MAC=AC:12:34:56:78:9B",
                              {"Sent set MAC at once", "Done set MAC ok", "ChainDone None"},
                              kLateCollectMs,
                              {true}},
                      SetCase{"UartOverSerialMakesThePortFollow",
                              true,
                              Param::UART,
                              "9600,8,1,0",
                              "AT+UART=9600,8,1,0",
                              {"Sent set UART at once", "Done set UART ok", "FollowBaudRate",
                               "ChainDone None"},
                              kCollectMs,
                              {false}},
                      SetCase{"UartOverUdp",
                              false,
                              Param::UART,
                              "9600,8,1,0",
                              "AT+UART=9600,8,1,0",
                              {"Sent set UART at once", "Done set UART ok", "ChainDone None"},
                              5,
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedSetCase {
  const char* name;
  friend void PrintTo(const RefusedSetCase& c, std::ostream* os) { *os << c.name; }
  std::string address;
  Param param;
  std::string argument;
  SetRefusal refusal;
};

class RefusedSet : public ::testing::TestWithParam<RefusedSetCase> {};

TEST_P(RefusedSet, SendsNothingAndChangesNothing) {
  const auto& c = GetParam();
  Rig rig(false);
  rig.channel.address = c.address;
  EXPECT_EQ(rig.session.Set(c.param, c.argument), c.refusal);
  rig.loop.AdvanceBy(5000);
  EXPECT_TRUE(rig.channel.frames.empty());
  EXPECT_TRUE(rig.events.entries.empty());
  EXPECT_TRUE(Idle(rig.session));
  EXPECT_FALSE(rig.destination.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedSet,
    ::testing::Values(
        RefusedSetCase{"NotInCp936", kModuleMac, Param::Name, "泵站\U0001F600",
                       SetRefusal::NotEncodable},
        // 40 bytes of envelope, 8 of "AT+NAME=", 2 of CR LF: 50 bytes of value make 100.
        RefusedSetCase{"OneByteTooLong", kModuleMac, Param::Name, std::string(50, 'x'),
                       SetRefusal::TooLong},
        RefusedSetCase{"AddressTooLong", std::string(80, 'A'), Param::DIP, "10.0.0.9",
                       SetRefusal::AddressTooLong}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OneSetLimit, AValueThatJustFitsGoesOut) {
  Rig rig(false);
  EXPECT_EQ(rig.session.Set(Param::Name, std::string(49, 'x')), SetRefusal::None);
  ASSERT_EQ(rig.channel.frames.size(), 1u);
  EXPECT_EQ(rig.channel.frames[0].bytes.size(), 99u);
}

// ---------------------------------------------------------------------------------------------
// The one-key write chain

struct OneKeyRow {
  Param param;
  const char* keyword;
  const char* value;
  const char* command;  // as the module receives it (CP936)
};
const std::vector<OneKeyRow> kOneKey = {
    {Param::Model, "MODEL", "3", "AT+MODEL=3"},
    {Param::Gateway, "GATEWAY", "10.0.0.1", "AT+GATEWAY=10.0.0.1"},
    {Param::Mask, "MASK", "255.255.0.0", "AT+MASK=255.255.0.0"},
    {Param::IP, "IP", "10.0.0.50", "AT+IP=10.0.0.50"},
    {Param::DIP, "DIP", "10.0.0.9", "AT+DIP=10.0.0.9"},
    {Param::Port, "PORT", "4001", "AT+PORT=4001"},
    {Param::DPort, "DPORT", "4002", "AT+DPORT=4002"},
    {Param::DHCP, "DCHP", "1", "AT+DCHP=1"},
    {Param::Name, "NAME", "泵站三号", "AT+NAME=\xB1\xC3\xD5\xBE\xC8\xFD\xBA\xC5"},
    {Param::UART, "UART", "9600,8,2,2", "AT+UART=9600,8,2,2"},
};

// Starts the write chain the way a caller does: StartWriteAll, the first set, and each ChainNext
// answered with the set of the parameter it names.
void StartOneKeyWrite(Rig& rig) {
  rig.events.onChainNext = [&rig](Param param) {
    for (const auto& row : kOneKey) {
      if (row.param == param) {
        EXPECT_EQ(rig.session.Set(param, row.value), SetRefusal::None);
        return;
      }
    }
    ADD_FAILURE() << "ChainNext for a parameter outside the one-key write";
  };
  rig.session.StartWriteAll();
  ASSERT_EQ(rig.session.Set(kFirstOneKey, kOneKey[0].value), SetRefusal::None);
}

std::vector<std::string> GoodOneKeyEvents() {
  std::vector<std::string> events;
  for (std::size_t i = 0; i < kOneKey.size(); ++i) {
    events.push_back(std::string("Sent set ") + kOneKey[i].keyword + " at once");
    events.push_back(std::string("Done set ") + kOneKey[i].keyword + " ok");
    if (i + 1 < kOneKey.size())
      events.push_back(std::string("ChainNext ") + kOneKey[i + 1].keyword);
  }
  events.push_back("ChainDone None");
  return events;
}

// Each set is answered 4 ms after it goes out; the next one follows the answer by the 300 ms pause.
void ExpectOneKeyWireAndTiming(const Rig& rig) {
  ASSERT_EQ(rig.channel.frames.size(), kOneKey.size());
  for (std::size_t i = 0; i < kOneKey.size(); ++i) {
    EXPECT_EQ(rig.channel.frames[i].bytes, Wire(false, kOneKey[i].command));
    EXPECT_EQ(rig.channel.frames[i].atMs, std::int64_t(i) * (4 + 300)) << kOneKey[i].keyword;
  }
  const auto& entries = rig.events.entries;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].text.rfind("ChainNext", 0) == 0) {
      EXPECT_EQ(entries[i].atMs - entries[i - 1].atMs, 300) << entries[i].text;
    }
  }
}

class WriteChain : public ::testing::TestWithParam<bool /*blocking pause*/> {};

TEST_P(WriteChain, SetsTheOneKeyParametersInOrderThreeHundredMsApart) {
  Rig rig(false, GetParam());
  rig.channel.replyDelayMs = 4;
  StartOneKeyWrite(rig);
  rig.loop.AdvanceBy(10000);

  ExpectOneKeyWireAndTiming(rig);
  EXPECT_EQ(rig.events.Texts(), GoodOneKeyEvents());
  ModuleModel::Params expected = ModuleModel::Defaults();
  expected.model = "3";
  expected.gateway = "10.0.0.1";
  expected.mask = "255.255.0.0";
  expected.ip = "10.0.0.50";
  expected.dip = "10.0.0.9";
  expected.port = "4001";
  expected.dport = "4002";
  expected.dchp = "1";
  expected.name = "\xB1\xC3\xD5\xBE\xC8\xFD\xBA\xC5";
  expected.uart = "9600,8,2,2";
  EXPECT_EQ(rig.module.params, expected);
  EXPECT_FALSE(rig.session.WriteAll());
  EXPECT_FALSE(rig.session.Pausing());
  EXPECT_FALSE(rig.tick.Enabled());
  EXPECT_FALSE(rig.destination.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Pauses, WriteChain, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Blocking" : "Timed"; });

TEST(TimedPauseChain, AnAnswerDuringThePauseIsIgnoredSoADuplicateOkMovesTheChainOnce) {
  Rig rig(false);
  rig.channel.replyDelayMs = 4;
  StartOneKeyWrite(rig);
  // The module repeats its OK to the first set 100 ms after it, and to the sixth 299 ms after it:
  // each repeat falls inside the pause that follows the OK it repeats.
  rig.loop.AdvanceBy(4 + 100);
  EXPECT_TRUE(rig.session.Pausing());
  rig.channel.Deliver("OK\r\n");
  rig.loop.AdvanceBy(5 * 304 + 4 + 299 - rig.loop.NowMs());
  EXPECT_TRUE(rig.session.Pausing());
  rig.channel.Deliver("OK\r\n");
  rig.loop.AdvanceBy(10000);

  ExpectOneKeyWireAndTiming(rig);
  EXPECT_EQ(rig.events.Texts(), GoodOneKeyEvents());
}

// ---------------------------------------------------------------------------------------------
// The factory default

struct DefaultCase {
  const char* name;
  friend void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }
  bool serial;
  int answerSeenAtMs;  // UDP: the answer's arrival; serial: its collection
  int judgedAfterMs;   // the serial channel gives the module 1000 ms before the answer is judged
};

class FactoryDefaultChain : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(FactoryDefaultChain, ConfirmsPausesThreeSecondsAndTheNextReadAllWaitsTwo) {
  const auto& c = GetParam();
  Rig rig(c.serial);
  rig.module.params.ip = "10.0.0.50";
  rig.events.onDefaultDone = [&rig] { rig.session.ReadAll(); };
  ASSERT_EQ(rig.session.FactoryDefault(), SetRefusal::None);
  ASSERT_EQ(rig.channel.frames.size(), 1u);
  EXPECT_EQ(rig.channel.frames[0].bytes, Wire(c.serial, "AT+DEFAULT"));
  rig.loop.AdvanceBy(20000);

  const std::vector<std::string> head = {"Sent default at once", "Done default ok", "DefaultDone",
                                         "Sent AT by tick"};
  const auto texts = rig.events.Texts();
  ASSERT_GE(texts.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4), head);
  const std::int64_t judged = c.answerSeenAtMs + c.judgedAfterMs;
  EXPECT_EQ(rig.events.TimeOf("Done default ok"), judged);
  EXPECT_EQ(rig.events.TimeOf("DefaultDone"), judged + 3000);
  EXPECT_EQ(rig.events.TimeOf("Sent AT by tick"), judged + 3000 + 2000);
  // The read-all that follows reads the defaults back and ends well.
  EXPECT_EQ(rig.module.params, ModuleModel::Defaults());
  EXPECT_EQ(texts.back(), "ChainDone None");
  EXPECT_EQ(rig.channel.Commands().size(), 1 + kReadAllCommands.size());
}

INSTANTIATE_TEST_SUITE_P(Channels, FactoryDefaultChain,
                         ::testing::Values(DefaultCase{"Udp", false, 5, 0},
                                           DefaultCase{"Serial", true, kCollectMs, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A module that answers wrongly or not at all

struct WrongCase {
  const char* name;
  friend void PrintTo(const WrongCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Rig&)> start;
  std::vector<As> script;
  std::vector<std::string> commands;  // every command sent, resends included
  std::vector<std::string> tail;      // the last events
};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<std::string> ReadAllFrom(std::size_t i) {
  return {kReadAllCommands.begin() + static_cast<long>(i), kReadAllCommands.end()};
}

class WrongAnswers : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongAnswers, ResendOrEndAsTheStepAllows) {
  const auto& c = GetParam();
  Rig rig(false);
  rig.channel.script.assign(c.script.begin(), c.script.end());
  c.start(rig);
  rig.loop.AdvanceBy(20000);
  EXPECT_EQ(rig.channel.Commands(), c.commands);
  EXPECT_EQ(rig.events.Tail(c.tail.size()), c.tail);
  EXPECT_FALSE(rig.tick.Enabled());
  EXPECT_FALSE(rig.session.WriteAll());
  EXPECT_EQ(rig.session.ReplyErrorCount(), 0);
}

const auto kReadAll = [](Rig& rig) { rig.session.ReadAll(); };
const std::vector<std::string> kGoodEnd = {"Value VER V2.07", "Done query VER ok",
                                           "ChainDone None"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongAnswers,
    ::testing::Values(
        WrongCase{"ThreeResendsThenTheRightAnswerIsTaken",
                  kReadAll,
                  {As::Good, As::Wrong, As::Wrong, As::Wrong},
                  Concat({"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?"}, ReadAllFrom(1)),
                  kGoodEnd},
        WrongCase{"TheFourthWrongAnswerInARowGivesUp",
                  kReadAll,
                  {As::Good, As::Wrong, As::Wrong, As::Wrong, As::Wrong},
                  {"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?", "AT+MODEL=?"},
                  {"Done AT ok", "Sent query MODEL by tick", "Sent query MODEL by tick",
                   "Sent query MODEL by tick", "Sent query MODEL by tick",
                   "Done query MODEL failed", "GaveUp", "ChainDone TooManyErrors"}},
        WrongCase{"ARightAnswerStartsTheCountAgain",
                  kReadAll,
                  {As::Good, As::Wrong, As::Good, As::Wrong, As::Wrong, As::Wrong},
                  Concat({"AT", "AT+MODEL=?", "AT+MODEL=?", "AT+GATEWAY=?", "AT+GATEWAY=?",
                          "AT+GATEWAY=?"},
                         ReadAllFrom(2)),
                  kGoodEnd},
        WrongCase{"TheLinkTestIsResentToo",
                  kReadAll,
                  {As::Wrong, As::Wrong, As::Wrong, As::Wrong},
                  {"AT", "AT", "AT", "AT"},
                  {"Sent AT by tick", "Done AT failed", "GaveUp", "ChainDone TooManyErrors"}},
        WrongCase{"NoAnswerToTheLinkTest",
                  kReadAll,
                  {As::Silent},
                  {"AT"},
                  {"Sent AT by tick", "NoAnswer", "ChainDone NoAnswer"}},
        WrongCase{"AWrongVersionAnswerIsNotResent",
                  [](Rig& rig) { rig.session.Query(Param::Version); },
                  {As::Wrong},
                  {"AT+VER=?"},
                  {"Sent query VER by tick", "Done query VER failed", "ChainDone Refused"}},
        WrongCase{"ASetAnsweredWithoutOkEndsTheWriteChain",
                  [](Rig& rig) { StartOneKeyWrite(rig); },
                  {As::Good, As::Good, As::Wrong},
                  {"AT+MODEL=3", "AT+GATEWAY=10.0.0.1", "AT+MASK=255.255.0.0"},
                  {"ChainNext MASK", "Sent set MASK at once", "Done set MASK failed",
                   "ChainDone Refused"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WrongAnswerTiming, EachResendGoesOutThirtyMsAfterTheWrongAnswer) {
  Rig rig(false);
  rig.channel.script = {As::Wrong, As::Wrong, As::Wrong, As::Wrong};
  rig.session.Query(Param::IP);
  rig.loop.AdvanceBy(5000);
  ASSERT_EQ(rig.channel.Commands(), std::vector<std::string>(4, "AT+IP=?"));
  EXPECT_EQ(rig.channel.frames[0].atMs, 50);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(rig.channel.frames[i].atMs - rig.channel.frames[i - 1].atMs, 5 + 30);
    EXPECT_EQ(rig.channel.frames[i].bytes, rig.channel.frames[0].bytes);
  }
  EXPECT_EQ(rig.events.Tail(3), (std::vector<std::string>{"Done query IP failed", "GaveUp",
                                                          "ChainDone TooManyErrors"}));
  EXPECT_EQ(rig.events.entries.back().atMs, rig.channel.frames[3].atMs + 5);
}

// KNOWN FAULT, reported and left for the session's owner to mend: Receive() does not clear the
// reply watch (AckPending) that the link test and a factory-default resend set. The window's socket
// and collection handlers clear it themselves before they call Receive, so the window works; an
// owner that only routes answers to Receive, as the session's header describes, sees every read-all
// end with NoAnswer one tick after the link test was answered. Enable once Receive clears it.
TEST(KnownFault, ReadAllNeedsNoOwnerToClearTheReplyWatch) {
  Rig rig(false);
  rig.channel.clearsReplyWatch = false;
  rig.session.ReadAll();
  rig.loop.AdvanceBy(20000);
  EXPECT_EQ(rig.channel.Commands(), kReadAllCommands);
  EXPECT_EQ(rig.events.Tail(2), (std::vector<std::string>{"Done query VER ok", "ChainDone None"}));
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// A caller without an operator has a lost query asked again after its silence, counted with the
// bad answers; after the last try the chain ends as not answered, at once, not at some timeout.
TEST(SilenceResend, ALostQueryIsAskedAgainAndTheFourthSilenceEndsTheChain) {
  {
    Rig rig(false);
    rig.session.ResendAfterSilence(7);
    rig.session.Query(Param::IP);
    rig.channel.script = {As::Silent};
    rig.loop.AdvanceBy(5000);
    EXPECT_EQ(rig.channel.Commands(), (std::vector<std::string>{"AT+IP=?", "AT+IP=?"}));
    EXPECT_EQ(rig.channel.frames[1].atMs - rig.channel.frames[0].atMs, 7 * 150);
    EXPECT_EQ(rig.events.Tail(1), std::vector<std::string>{"ChainDone None"});
  }
  {
    Rig rig(false);
    rig.session.ResendAfterSilence(7);
    rig.session.Query(Param::IP);
    rig.channel.script = {As::Silent, As::Silent, As::Silent, As::Silent};
    rig.loop.AdvanceBy(20000);
    EXPECT_EQ(rig.channel.Commands(), std::vector<std::string>(4, "AT+IP=?"));
    EXPECT_EQ(rig.events.Tail(2),
              (std::vector<std::string>{"Done query IP failed", "ChainDone NoAnswer"}));
    EXPECT_FALSE(rig.tick.Enabled());
  }
  {
    // The window's way: no resend, the query waits as long as it takes.
    Rig rig(false);
    rig.session.Query(Param::IP);
    rig.channel.script = {As::Silent};
    rig.loop.AdvanceBy(20000);
    EXPECT_EQ(rig.channel.Commands(), std::vector<std::string>{"AT+IP=?"});
  }
}

// One answer per command: after the version came, a later "+VER" (from anyone naming the module)
// changes nothing, and a set's repeated OK is no answer to anything.
TEST(OneAnswerPerCommand, LaterAnswersCountForNothing) {
  Rig rig(false);
  rig.session.Query(Param::Version);
  rig.loop.AdvanceBy(1000);
  const auto events = rig.events.Texts();
  rig.session.Receive("+VER:FORGED\r\n");
  rig.session.Receive("+VER:FORGED\r\n");
  EXPECT_EQ(rig.events.Texts(), events);

  ASSERT_EQ(rig.session.Set(Param::Port, "4001"), SetRefusal::None);
  rig.loop.AdvanceBy(1000);
  const auto afterSet = rig.events.Texts();
  rig.session.Receive("ERROR\r\n");
  EXPECT_EQ(rig.events.Texts(), afterSet);
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// Two PCs on one segment: the module broadcasts its answers, so this session also sees the answers
// to the other PC's commands. One that answers no command of ours is not taken and is reported; a
// query is asked again (within its tries), a set waits on for its own OK.
struct ForeignCase {
  const char* name;
  friend void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Rig&)> start;
  std::string before;  // the command whose answer the stray comes before
  std::string stray;
  std::vector<std::string> commands;
  std::vector<std::string> tail;
};

class ForeignAnswers : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignAnswers, AreNotTakenAndAreReported) {
  const auto& c = GetParam();
  Rig rig(false);
  rig.module.params.port = "12345";
  rig.channel.strayBefore[c.before] = c.stray;
  c.start(rig);
  rig.loop.AdvanceBy(20000);
  EXPECT_EQ(rig.channel.Commands(), c.commands);
  EXPECT_EQ(rig.events.Tail(c.tail.size()), c.tail);
  const auto texts = rig.events.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Foreign"), 1);
  EXPECT_EQ(rig.session.ForeignAnswers(), 1);
  // Its value never shows: the module's own does.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Value MODEL 3"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignAnswers,
    ::testing::Values(
        ForeignCase{"AnotherKeywordWhileAQueryWaits",
                    [](Rig& rig) { rig.session.Query(Param::Port); },
                    "AT+PORT=?",
                    "+MODEL=3\r\n",
                    {"AT+PORT=?", "AT+PORT=?"},
                    {"Foreign", "Sent query PORT by tick", "Value PORT 12345", "Done query PORT ok",
                     "ChainDone None"}},
        ForeignCase{"AnOkWhileAQueryWaits",
                    [](Rig& rig) { rig.session.Query(Param::Port); },
                    "AT+PORT=?",
                    "OK\r\n",
                    {"AT+PORT=?", "AT+PORT=?"},
                    {"Foreign", "Sent query PORT by tick", "Value PORT 12345", "Done query PORT ok",
                     "ChainDone None"}},
        ForeignCase{"AnotherKeywordWhileTheLinkTestWaits", [](Rig& rig) { rig.session.ReadAll(); },
                    "AT", "+MODEL=3\r\nOK\r\n", Concat({"AT"}, kReadAllCommands), kGoodEnd},
        ForeignCase{"AQueryAnswerWhileASetWaits",
                    [](Rig& rig) { rig.session.Set(Param::Port, "4001"); },
                    "AT+PORT=4001",
                    "+MODEL=3\r\n",
                    {"AT+PORT=4001"},
                    {"Sent set PORT at once", "Foreign", "Done set PORT ok", "ChainDone None"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A set whose OK is lost: after about a second of silence the command line queries the field, and
// the value the module holds decides; the set itself is sent again only after that query showed
// it did not take. The window waits, as it always did.
struct LostSetCase {
  const char* name;
  friend void PrintTo(const LostSetCase& c, std::ostream* os) { *os << c.name; }
  int silenceTicks;
  std::vector<As> script;
  std::vector<std::string> commands;
  std::vector<std::string> tail;
};

class LostSetAnswer : public ::testing::TestWithParam<LostSetCase> {};

TEST_P(LostSetAnswer, TheFieldIsQueriedAndItsValueDecides) {
  const auto& c = GetParam();
  Rig rig(false);
  rig.session.ResendAfterSilence(c.silenceTicks);
  rig.channel.script.assign(c.script.begin(), c.script.end());
  ASSERT_EQ(rig.session.Set(Param::Port, "4001"), SetRefusal::None);
  rig.loop.AdvanceBy(20000);
  EXPECT_EQ(rig.channel.Commands(), c.commands);
  EXPECT_EQ(rig.events.Tail(c.tail.size()), c.tail);
  if (c.commands.size() > 1) {
    EXPECT_EQ(rig.channel.frames[1].atMs, 7 * 150);
  }
  EXPECT_FALSE(rig.tick.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LostSetAnswer,
    ::testing::Values(
        LostSetCase{"TheOkIsLostAndTheModuleHoldsTheValue",
                    7,
                    {As::Lost},
                    {"AT+PORT=4001", "AT+PORT=?"},
                    {"Sent query PORT by tick", "Done set PORT ok", "ChainDone None"}},
        LostSetCase{"TheSetIsLostAndIsSentAgainAfterTheQuery",
                    7,
                    {As::Silent},
                    {"AT+PORT=4001", "AT+PORT=?", "AT+PORT=4001"},
                    {"Sent set PORT at once", "Done set PORT ok", "ChainDone None"}},
        LostSetCase{"TheQueryIsLostTooAndAskedAgain",
                    7,
                    {As::Lost, As::Silent},
                    {"AT+PORT=4001", "AT+PORT=?", "AT+PORT=?"},
                    {"Done set PORT ok", "ChainDone None"}},
        LostSetCase{"TheWindowWaits", 0, {As::Lost}, {"AT+PORT=4001"}, {"Sent set PORT at once"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LostSetAnswerInTheWriteChain, TheChainGoesOnWithTheNextParameter) {
  Rig rig(false);
  rig.session.ResendAfterSilence(7);
  rig.channel.script = {As::Good, As::Good, As::Lost};
  StartOneKeyWrite(rig);
  rig.loop.AdvanceBy(30000);
  const auto commands = rig.channel.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "AT+MASK=?"), 1);
  EXPECT_EQ(commands.size(), kOneKey.size() + 1);
  EXPECT_EQ(rig.events.Tail(2), (std::vector<std::string>{"Done set UART ok", "ChainDone None"}));
  EXPECT_EQ(rig.module.params.uart, "9600,8,2,2") << "the chain's last value was stored";
}

// The link test before a read, lost: the command line asks it again after the same silence as a
// query, three times at most; the window reports "应答超时" at the next tick as before.
TEST(SilenceResend, TheLinkTestIsAskedAgainAfterSilence) {
  {
    Rig rig(false);
    rig.session.ResendAfterSilence(7);
    rig.channel.script = {As::Silent};
    rig.session.ReadAll();
    rig.loop.AdvanceBy(20000);
    EXPECT_EQ(rig.channel.Commands(), Concat({"AT"}, kReadAllCommands));
    EXPECT_EQ(rig.channel.frames[1].atMs - rig.channel.frames[0].atMs, 7 * 150);
    EXPECT_EQ(rig.events.Tail(kGoodEnd.size()), kGoodEnd);
  }
  {
    Rig rig(false);
    rig.session.ResendAfterSilence(7);
    rig.channel.script = {As::Silent, As::Silent, As::Silent, As::Silent};
    rig.session.ReadAll();
    rig.loop.AdvanceBy(20000);
    EXPECT_EQ(rig.channel.Commands(), std::vector<std::string>(4, "AT"));
    EXPECT_EQ(rig.events.Tail(2),
              (std::vector<std::string>{"Done AT failed", "ChainDone NoAnswer"}));
    EXPECT_FALSE(rig.tick.Enabled());
    EXPECT_FALSE(rig.session.AckPending());
  }
}

// A factory default whose OK is lost: the module restores the same values however often it is
// asked, and no query can tell whether a lost default took (its factory values are the module's
// own), so the command line sends the default again after the silence, within the tries of a
// query, and goes on with the read-back as soon as an OK comes. The window waits, as it always did.
struct LostDefaultCase {
  const char* name;
  friend void PrintTo(const LostDefaultCase& c, std::ostream* os) { *os << c.name; }
  bool serial;
  int silenceTicks;
  std::vector<As> script;
  std::size_t defaultsSent;
  std::vector<std::string> tail;
  std::int64_t secondSentAtMs;  // -1: none
};

class LostDefaultAnswer : public ::testing::TestWithParam<LostDefaultCase> {};

TEST_P(LostDefaultAnswer, TheDefaultIsSentAgainAfterTheSilence) {
  const auto& c = GetParam();
  Rig rig(c.serial);
  rig.module.params.ip = "10.0.0.50";
  rig.session.ResendAfterSilence(c.silenceTicks);
  rig.events.onDefaultDone = [&rig] { rig.session.ReadAll(); };
  rig.channel.script.assign(c.script.begin(), c.script.end());
  ASSERT_EQ(rig.session.FactoryDefault(), SetRefusal::None);
  rig.loop.AdvanceBy(30000);

  const auto commands = rig.channel.Commands();
  EXPECT_EQ(static_cast<std::size_t>(std::count(commands.begin(), commands.end(), "AT+DEFAULT")),
            c.defaultsSent);
  EXPECT_EQ(rig.events.Tail(c.tail.size()), c.tail);
  if (c.secondSentAtMs >= 0) {
    ASSERT_GE(rig.channel.frames.size(), 2u);
    EXPECT_EQ(rig.channel.frames[1].atMs, c.secondSentAtMs);
  }
  EXPECT_EQ(rig.module.params, ModuleModel::Defaults()) << "the module did restore";
}

// Over UDP the tick counts seven silent ticks of 150 ms; over serial four empty collections of
// 300 ms make as much silence, and the tick sends the resend 150 ms later.
INSTANTIATE_TEST_SUITE_P(
    Cases, LostDefaultAnswer,
    ::testing::Values(LostDefaultCase{"UdpOneLostOk",
                                      false,
                                      7,
                                      {As::Lost},
                                      2,
                                      {"Done query VER ok", "ChainDone None"},
                                      7 * 150},
                      LostDefaultCase{"SerialOneLostOk",
                                      true,
                                      7,
                                      {As::Lost},
                                      2,
                                      {"Done query VER ok", "ChainDone None"},
                                      4 * kCollectMs + 150},
                      LostDefaultCase{"UdpEveryOkLost",
                                      false,
                                      7,
                                      {As::Lost, As::Lost, As::Lost, As::Lost},
                                      4,
                                      {"Done default failed", "ChainDone NoAnswer"},
                                      7 * 150},
                      LostDefaultCase{"SerialEveryOkLost",
                                      true,
                                      7,
                                      {As::Lost, As::Lost, As::Lost, As::Lost},
                                      4,
                                      {"Done default failed", "ChainDone NoAnswer"},
                                      -1},
                      LostDefaultCase{
                          "TheWindowWaits", false, 0, {As::Lost}, 1, {"Sent default at once"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Over a serial line a lost answer is silence at the collection: the command line asks the link
// test or the query again, and settles a set whose OK was lost by a query of its field, as over
// UDP. Every chain ends well within a few seconds instead of at the caller's timeout.
struct SerialSilenceCase {
  const char* name;
  friend void PrintTo(const SerialSilenceCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(Rig&)> start;
  std::vector<As> script;
  std::vector<std::string> commands;
  std::vector<std::string> tail;
};

class SerialSilence : public ::testing::TestWithParam<SerialSilenceCase> {};

TEST_P(SerialSilence, TheCommandIsAskedAgainOrItsFieldQueried) {
  const auto& c = GetParam();
  Rig rig(true);
  rig.session.ResendAfterSilence(7);
  rig.channel.script.assign(c.script.begin(), c.script.end());
  c.start(rig);
  rig.loop.AdvanceBy(60000);
  EXPECT_EQ(rig.channel.Commands(), c.commands);
  EXPECT_EQ(rig.events.Tail(c.tail.size()), c.tail);
  EXPECT_LE(rig.events.entries.back().atMs - rig.channel.frames.front().atMs,
            rig.channel.frames.size() * 2000)
      << "each command settled within two seconds";
  EXPECT_FALSE(rig.tick.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialSilence,
    ::testing::Values(SerialSilenceCase{"TheLinkTestsAnswerIsLost",
                                        [](Rig& rig) { rig.session.ReadAll(); },
                                        {As::Lost},
                                        Concat({"AT"}, kReadAllCommands),
                                        kGoodEnd},
                      SerialSilenceCase{
                          "AQueryAnswerInTheReadIsLost",
                          [](Rig& rig) { rig.session.ReadAll(); },
                          {As::Good, As::Good, As::Lost},
                          Concat({"AT", "AT+MODEL=?", "AT+GATEWAY=?"}, ReadAllFrom(2)),
                          kGoodEnd},
                      SerialSilenceCase{"AQueryAsksFourTimesThenEnds",
                                        [](Rig& rig) { rig.session.Query(Param::IP); },
                                        {As::Silent, As::Silent, As::Silent, As::Silent},
                                        std::vector<std::string>(4, "AT+IP=?"),
                                        {"Done query IP failed", "ChainDone NoAnswer"}},
                      SerialSilenceCase{"ASetsOkIsLostAndTheModuleHoldsTheValue",
                                        [](Rig& rig) { rig.session.Set(Param::Port, "4001"); },
                                        {As::Lost},
                                        {"AT+PORT=4001", "AT+PORT=?"},
                                        {"Done set PORT ok", "ChainDone None"}},
                      SerialSilenceCase{"ASetIsLostAndSentAgainAfterTheQuery",
                                        [](Rig& rig) { rig.session.Set(Param::Port, "4001"); },
                                        {As::Silent},
                                        {"AT+PORT=4001", "AT+PORT=?", "AT+PORT=4001"},
                                        {"Done set PORT ok", "ChainDone None"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik
