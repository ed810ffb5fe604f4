// The batch on the virtual clock: many modules written side by side by their own sessions on one
// UDP channel, each at its own pace (its 300 ms pause between two sets kept), at most `jobs` at
// once; a stop asked at each kind of step, with every module's report matching what the module
// then holds; a module that does not answer among others that do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "batch/Batch.h"
#include "batch/WriteTask.h"
#include "discovery/Search.h"
#include "platform/HostFacts.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/RecordingDialogs.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/FormFixture.h"
#include "transport/SocketApi.h"

namespace tovik {
namespace {

constexpr const char* kOldPort = "12345";
constexpr const char* kNewPort = "4001";
constexpr const char* kNewName = "Pump";

std::string AddressOf(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "AC:12:34:56:7%X:%02X", i / 256, i % 256);
  return text;
}

// A segment of `count` modules and the bench PC, with the batch's workbench on the virtual clock.
// The socket layer and host facts are the process's: one fleet at a time.
class Fleet {
 public:
  explicit Fleet(int count, int timeoutMs = 20000) {
    FormFixture::SetUpBenchPc(host, net);
    SetHost(&host);
    SetSockets(&net);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t ip = Ip(198, 18, 1 + i / 200, 10 + i % 200);
      auto module = std::make_unique<ModuleModel>(loop, ip, AddressOf(i));
      module->params.mac = AddressOf(i);
      module->params.ip = IpToText(ip);
      module->params.name = "Old" + std::to_string(i);
      module->AttachUdp(net);
      modules.push_back(std::move(module));
    }
    // Watches every frame the PC sends, after the modules have taken it.
    auto previous = std::move(net.onSend);
    net.onSend = [this, previous](const FakeNetwork::Datagram& d) {
      if (previous) previous(d);
      if (onFrame) onFrame(ParseFrame(d.payload));
    };
    Workbench::Hooks hooks;
    hooks.note = [this](const std::string& text) { notes.push_back(text); };
    bench = std::make_unique<Workbench>(
        loop,
        [this](const std::function<bool()>& done, int timeoutMs) {
          return loop.RunUntil(done, timeoutMs);
        },
        dialogs, timeoutMs, hooks);
  }
  ~Fleet() {
    bench.reset();
    SetHost(nullptr);
    SetSockets(nullptr);
  }
  Fleet(const Fleet&) = delete;
  Fleet& operator=(const Fleet&) = delete;

  // Finds every module and writes port and name to each, `jobs` at once.
  std::unique_ptr<Batch> Write(int jobs, const std::function<bool()>& stopAsked = {}) {
    EXPECT_TRUE(bench->OpenUdp("").Ok());
    EXPECT_TRUE(bench->Search(1000, [] { return false; }).Ok());
    job.shared.Put(Param::Port, {.text = kNewPort});
    job.shared.Put(Param::Name, {.text = kNewName});
    job.fields = {Param::Port, Param::Name};
    Targets all;
    all.all = true;
    auto batch = std::make_unique<Batch>(
        *bench, Resolve(all, bench->Modules()),
        [this](Workbench& b, const FoundModule& m) {
          return std::make_unique<WriteTask>(b, m, job);
        },
        jobs, WriteState::Untouched);
    batchStart = loop.NowMs();
    batch->Run(stopAsked);
    return batch;
  }

  ModuleModel& ModuleOf(const ModuleResult& r) {
    for (auto& m : modules) {
      if (m->address == r.module.address) return *m;
    }
    throw std::runtime_error("no module " + r.module.mac);
  }

  // The times at which `module` received a command starting with `prefix`.
  static std::vector<std::int64_t> TimesOf(const ModuleModel& module, const std::string& prefix) {
    std::vector<std::int64_t> times;
    for (std::size_t i = 0; i < module.commands.size(); ++i) {
      if (module.commands[i].rfind(prefix, 0) == 0) times.push_back(module.commandTimes[i]);
    }
    return times;
  }

  VirtualLoop loop;
  FakeHost host;
  FakeNetwork net{loop};
  RecordingDialogs dialogs;
  std::vector<std::unique_ptr<ModuleModel>> modules;
  std::function<void(const SentFrame&)> onFrame;
  std::vector<std::string> notes;
  std::unique_ptr<Workbench> bench;
  WriteJob job;
  std::int64_t batchStart = 0;
};

// 64 modules at once: each gets its port, its 300 ms pause, then its name, and is read back; the
// whole batch takes about as long as one module does, not 64 times that.
TEST(BatchTest, SixtyFourModulesAreWrittenSideBySideEachAtItsOwnPace) {
  Fleet fleet(64);
  auto batch = fleet.Write(64);
  ASSERT_EQ(batch->Results().size(), 64u);
  std::int64_t slowest = 0;
  for (const auto& r : batch->Results()) {
    SCOPED_TRACE(r.module.mac);
    ModuleModel& module = fleet.ModuleOf(r);
    EXPECT_TRUE(r.outcome.Ok()) << r.outcome.message;
    EXPECT_EQ(r.state, WriteState::Written);
    EXPECT_EQ(r.set, (std::vector<Param>{Param::Port, Param::Name}));
    EXPECT_TRUE(r.differences.empty());
    EXPECT_EQ(module.params.port, kNewPort);
    EXPECT_EQ(module.params.name, kNewName);
    const auto port = Fleet::TimesOf(module, "AT+PORT=4001");
    const auto name = Fleet::TimesOf(module, "AT+NAME=Pump");
    ASSERT_EQ(port.size(), 1u);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_GE(name[0] - port[0], 300) << "the module's pause between two sets";
    slowest = std::max(slowest, module.commandTimes.back() - fleet.batchStart);
  }
  EXPECT_EQ(batch->Overall(), ExitStatus::Ok);
  EXPECT_EQ(batch->Good(), 64u);
  // One module alone takes its two read-alls, two sets and the pause; 64 in a row would take 64
  // times that.
  EXPECT_LT(slowest, 3000) << "the modules did not run side by side";
}

// With jobs = 4, never more than four modules are worked on at once, and all sixteen get done.
TEST(BatchTest, NoMoreModulesAtOnceThanJobs) {
  Fleet fleet(16);
  auto batch = fleet.Write(4);
  struct Span {
    std::int64_t first, last;
  };
  std::vector<Span> spans;
  for (const auto& module : fleet.modules) {
    // The search's frame is no part of the module's task.
    const auto begun = std::find_if(module->commandTimes.begin() + 1, module->commandTimes.end(),
                                    [&](std::int64_t t) { return t >= fleet.batchStart; });
    ASSERT_NE(begun, module->commandTimes.end());
    spans.push_back({*begun, module->commandTimes.back()});
  }
  int most = 0;
  for (const auto& span : spans) {
    const int atOnce =
        static_cast<int>(std::count_if(spans.begin(), spans.end(), [&](const Span& o) {
          return o.first <= span.first && span.first <= o.last;
        }));
    most = std::max(most, atOnce);
  }
  EXPECT_EQ(most, 4);
  EXPECT_EQ(batch->Good(), 16u);
}

// A stop asked at each kind of step of a write. Two modules, one at a time: the first is stopped
// at the step, the second is never begun. Each report says what the module holds.
struct StopCase {
  const char* name;
  const char* frame;  // the stop comes once the first module has been sent this frame ...
  int occurrence;     // ... this many times
  int delayMs;        // ... and this long after it
  WriteState state;   // what the first module's report says
  std::vector<Param> set;
};

class BatchStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(BatchStopTest, ReportMatchesWhatTheModulesHold) {
  const StopCase& c = GetParam();
  Fleet fleet(2);
  bool stop = false;
  int seen = 0;
  fleet.onFrame = [&](const SentFrame& frame) {
    if (frame.target != AddressOf(0) || frame.command.rfind(c.frame, 0) != 0) return;
    if (++seen == c.occurrence) fleet.loop.After(c.delayMs, [&stop] { stop = true; });
  };
  auto batch = fleet.Write(1, [&] { return stop; });
  ASSERT_TRUE(stop) << "the step never came";
  EXPECT_TRUE(batch->Interrupted());
  EXPECT_EQ(batch->Overall(), ExitStatus::Interrupted);

  const ModuleResult& first = batch->Results()[0];
  ModuleModel& stopped = fleet.ModuleOf(first);
  EXPECT_EQ(first.state, c.state);
  EXPECT_EQ(first.set, c.set);
  const bool portSet = std::count(c.set.begin(), c.set.end(), Param::Port) != 0;
  const bool nameSet = std::count(c.set.begin(), c.set.end(), Param::Name) != 0;
  EXPECT_EQ(stopped.params.port, portSet ? kNewPort : kOldPort);
  EXPECT_EQ(stopped.params.name, nameSet ? std::string(kNewName) : "Old0");
  if (first.values) {
    // What the report shows is what was read back from the module.
    const ModuleParams shown = Format(*first.values);
    EXPECT_EQ(shown[Param::Port], stopped.params.port);
    EXPECT_EQ(shown[Param::Name], stopped.params.name);
  } else {
    EXPECT_TRUE(c.set.empty()) << "a module that was set is read back";
  }
  EXPECT_TRUE(first.differences.empty());
  // A module stopped before its first set is left as it was; one that was set is read back.
  if (c.set.empty()) {
    EXPECT_EQ(first.outcome.status, ExitStatus::Interrupted);
  } else {
    EXPECT_TRUE(first.outcome.Ok()) << first.outcome.message;
  }

  const ModuleResult& second = batch->Results()[1];
  EXPECT_EQ(second.outcome.status, ExitStatus::Interrupted);
  EXPECT_EQ(second.state, WriteState::Untouched);
  ModuleModel& untouched = fleet.ModuleOf(second);
  EXPECT_EQ(untouched.params.port, kOldPort);
  // A search of every module sends all its rounds.
  EXPECT_EQ(untouched.commands, std::vector<std::string>(kSearchRounds, "AT"))
      << "only the search reached it";
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, BatchStopTest,
    ::testing::Values(
        StopCase{"DuringTheFirstRead", "AT+GATEWAY=?", 1, 0, WriteState::Untouched, {}},
        StopCase{"WhileASetIsAnswered", "AT+PORT=4001", 1, 0, WriteState::Partly, {Param::Port}},
        StopCase{
            "InThePauseBetweenSets", "AT+PORT=4001", 1, 150, WriteState::Partly, {Param::Port}},
        StopCase{"DuringTheReadBack",
                 "AT+GATEWAY=?",
                 2,
                 0,
                 WriteState::Written,
                 {Param::Port, Param::Name}}),
    [](const auto& info) { return std::string(info.param.name); });

// One module that never answers among seven that do: the seven are written, the silent one fails
// with the reason, and the batch's status is that module's.
TEST(BatchTest, AModuleFailingAmongOthers) {
  Fleet fleet(8);
  auto batch = [&] {
    EXPECT_TRUE(fleet.bench->OpenUdp("").Ok());
    EXPECT_TRUE(fleet.bench->Search(1000, [] { return false; }).Ok());
    // Found, then gone quiet.
    fleet.modules[3]->Script(ModuleModel::Answer::Silent, 1000);
    fleet.job.shared.Put(Param::Port, {.text = kNewPort});
    fleet.job.fields = {Param::Port};
    Targets all;
    all.all = true;
    auto b = std::make_unique<Batch>(
        *fleet.bench, Resolve(all, fleet.bench->Modules()),
        [&](Workbench& w, const FoundModule& m) {
          return std::make_unique<WriteTask>(w, m, fleet.job);
        },
        8);
    b->Run({});
    return b;
  }();
  for (const auto& r : batch->Results()) {
    SCOPED_TRACE(r.module.mac);
    ModuleModel& module = fleet.ModuleOf(r);
    if (&module == fleet.modules[3].get()) {
      EXPECT_EQ(r.outcome.status, ExitStatus::NotAnswering);
      EXPECT_FALSE(r.outcome.message.empty());
      EXPECT_EQ(r.state, WriteState::Untouched);
      EXPECT_EQ(module.params.port, kOldPort);
    } else {
      EXPECT_TRUE(r.outcome.Ok()) << r.outcome.message;
      EXPECT_EQ(r.state, WriteState::Written);
      EXPECT_EQ(module.params.port, kNewPort);
    }
  }
  EXPECT_EQ(batch->Good(), 7u);
  EXPECT_EQ(batch->Overall(), ExitStatus::NotAnswering);
}

// Every chain has its deadline: a module read more slowly than the batch allows fails with the
// reason, untouched, and the batch does not wait beyond it.
TEST(BatchTest, AChainPastItsDeadlineFails) {
  Fleet fleet(2, 500);
  // Each answer in time for its command, but thirteen of them take longer than the deadline.
  for (auto& module : fleet.modules) module->replyDelayMs = 100;
  auto batch = fleet.Write(2);
  for (const auto& r : batch->Results()) {
    EXPECT_EQ(r.outcome.status, ExitStatus::NotAnswering);
    // Said in the operator's language (Chinese unless a face chooses), in English to scripts.
    EXPECT_EQ(r.outcome.message, "500 ms 内没有完整的应答");
    EXPECT_EQ(r.outcome.json, "no complete answer within 500 ms");
    EXPECT_EQ(r.state, WriteState::Untouched);
    EXPECT_EQ(fleet.ModuleOf(r).params.port, kOldPort);
  }
  EXPECT_LT(fleet.loop.NowMs() - fleet.batchStart, 1000);
}

}  // namespace
}  // namespace tovik
