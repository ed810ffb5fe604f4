// The batch on the virtual clock: many modules written side by side by their own sessions on one
// UDP channel, each at its own pace (its 300 ms pause between two sets kept), at most `jobs` at
// once; a stop asked at each kind of step, with every module's report matching what the module
// then holds; a module that does not answer among others that do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "batch/Batch.h"
#include "batch/BatchRun.h"
#include "batch/Tasks.h"
#include "batch/Values.h"
#include "batch/WriteTask.h"
#include "discovery/Search.h"
#include "platform/HostFacts.h"
#include "platform/SocketApi.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/FormFixture.h"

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
    SetUpBenchPc(host, net);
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
        timeoutMs, hooks);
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
  const ModuleResult& second = batch->Results()[1];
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
  // Cut short unless its write was complete before the stop; never counted as done.
  EXPECT_EQ(first.interrupted, c.state != WriteState::Written);
  EXPECT_TRUE(second.interrupted);
  EXPECT_EQ(batch->InterruptedCount(), first.interrupted ? 2u : 1u);
  EXPECT_EQ(batch->Good(), first.interrupted ? 0u : 1u);
  // A module stopped before its first set is left as it was; one that was set is read back.
  if (c.set.empty()) {
    EXPECT_EQ(first.outcome.status, ExitStatus::Interrupted);
  } else {
    EXPECT_TRUE(first.outcome.Ok()) << first.outcome.message;
  }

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

// A set the module stored whose OK was lost, and whose field the module then answers wrongly each
// time it is queried: the set never settles and the write fails, but the read-back shows the port
// changed as asked. The report says so (partly written, the port set), never "untouched".
TEST(BatchTest, ASetThatTookWithoutSettlingIsReportedByTheReadBack) {
  using Answer = ModuleModel::Answer;
  Fleet fleet(1);
  ASSERT_TRUE(fleet.bench->OpenUdp("").Ok());
  ASSERT_TRUE(fleet.bench->Search(1000, [] { return false; }).Ok());
  std::vector<Answer> script(ReadAllCommands().size(), Answer::Good);  // the read before the sets
  script.push_back(Answer::Lost);               // the port set: stored, its OK lost
  script.insert(script.end(), 4, Answer::Bad);  // every query of the port
  for (Answer a : script) fleet.modules[0]->Script(a);
  fleet.job.shared.Put(Param::Port, {.text = kNewPort});
  fleet.job.shared.Put(Param::Name, {.text = kNewName});
  fleet.job.fields = {Param::Port, Param::Name};
  Targets all;
  all.all = true;
  Batch batch(
      *fleet.bench, Resolve(all, fleet.bench->Modules()),
      [&](Workbench& w, const FoundModule& m) {
        return std::make_unique<WriteTask>(w, m, fleet.job);
      },
      1);
  batch.Run({});
  ASSERT_EQ(batch.Results().size(), 1u);
  const auto& r = batch.Results()[0];
  EXPECT_EQ(fleet.modules[0]->params.port, kNewPort);
  EXPECT_FALSE(r.outcome.Ok());
  EXPECT_EQ(r.state, WriteState::Partly);
  EXPECT_EQ(r.set, std::vector<Param>{Param::Port});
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

// The state each field the write asked for ends in, by what the module does meanwhile.
FieldState StateOf(const ModuleResult& r, Param p) {
  for (const auto& f : r.fields) {
    if (f.param == p) return f.state;
  }
  ADD_FAILURE() << "no state for " << RowOf(p).jsonKey;
  return FieldState::NotSent;
}

// Another PC changes dport while port and name are written: what this write asked holds, so it
// succeeds, and the change elsewhere is a notice with the values before and after.
TEST(BatchTest, AFieldChangedElsewhereIsANoticeNotAFailure) {
  Fleet fleet(1);
  fleet.onFrame = [&](const SentFrame& frame) {
    if (frame.command == "AT+PORT=4001") fleet.modules[0]->params.dport = "8001";
  };
  auto batch = fleet.Write(1);
  const ModuleResult& r = batch->Results()[0];
  EXPECT_TRUE(r.outcome.Ok()) << r.outcome.message;
  EXPECT_EQ(r.state, WriteState::Written);
  EXPECT_TRUE(r.differences.empty());
  EXPECT_EQ(batch->Overall(), ExitStatus::Ok);
  EXPECT_EQ(StateOf(r, Param::Port), FieldState::Written);
  EXPECT_EQ(StateOf(r, Param::Name), FieldState::Written);
  ASSERT_EQ(StateOf(r, Param::DPort), FieldState::Elsewhere);
  const auto dport = std::find_if(r.fields.begin(), r.fields.end(),
                                  [](const auto& f) { return f.param == Param::DPort; });
  EXPECT_EQ(dport->asked, "6000");
  EXPECT_EQ(dport->module, "8001");
}

// The module answers a set with an error: that field is refused, never written nor listed as set;
// a field asked that was changed elsewhere and no longer holds fails the write.
TEST(BatchTest, EachFieldAskedIsReportedByWhatHappenedToIt) {
  struct Case {
    const char* what;
    std::function<void(ModuleModel&, const SentFrame&)> meanwhile;
    FieldState port, name;
    std::vector<Param> set;
    WriteState state;
    ExitStatus status;
  };
  const std::vector<Case> cases = {
      {"port refused",
       // The last query of the read goes before the first set: the next command gets an error.
       [](ModuleModel& m, const SentFrame& f) {
         if (f.command == "AT+VER=?") m.Script(ModuleModel::Answer::Bad);
       },
       FieldState::Refused,
       FieldState::NotSent,
       {},
       WriteState::Untouched,
       ExitStatus::NotAnswering},
      {"name refused after port",
       [](ModuleModel& m, const SentFrame& f) {
         if (f.command == "AT+PORT=4001") m.Script(ModuleModel::Answer::Bad);
       },
       FieldState::Written,
       FieldState::Refused,
       {Param::Port},
       WriteState::Partly,
       ExitStatus::NotAnswering},
      // A field the module acknowledged but that was never read back is not called written.
      {"silent after port: nothing read back",
       [](ModuleModel& m, const SentFrame& f) {
         if (f.command == "AT+PORT=4001") m.Script(ModuleModel::Answer::Silent, 1000);
       },
       FieldState::Acknowledged,
       FieldState::Differs,
       {Param::Port},
       WriteState::Partly,
       ExitStatus::NotAnswering},
      {"port changed back elsewhere",
       [](ModuleModel& m, const SentFrame& f) {
         if (f.command.rfind("AT+NAME=", 0) == 0) m.params.port = "7000";
       },
       FieldState::Differs,
       FieldState::Written,
       {Param::Port, Param::Name},
       WriteState::Written,
       ExitStatus::Differs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fleet fleet(1);
    fleet.onFrame = [&](const SentFrame& f) { c.meanwhile(*fleet.modules[0], f); };
    auto batch = fleet.Write(1);
    const ModuleResult& r = batch->Results()[0];
    EXPECT_EQ(StateOf(r, Param::Port), c.port);
    EXPECT_EQ(StateOf(r, Param::Name), c.name);
    EXPECT_EQ(r.set, c.set);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(batch->Overall(), c.status);
    EXPECT_EQ(batch->Good(), 0u);
  }
}

// A journal whose disk fills after `lines` lines.
class FillingJournal : public Journal {
 public:
  explicit FillingJournal(int lines) : left_(lines) {}
  std::vector<std::string> written;

 protected:
  bool Append(std::string_view text) override {
    if (left_-- <= 0) {
      errno = ENOSPC;
      return false;
    }
    written.emplace_back(text);
    return true;
  }

 private:
  int left_;
};

std::string ScratchFile(const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tovik-batch-" + std::to_string(getpid()) + "-" + name);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return path.generic_string();
}

// The disk fills under the journal at each point of a write of three modules, one at a time: no
// set goes out that the journal does not hold, nothing goes to a module after the failure, the
// modules not begun are untouched and say why, and the batch ends with its own status.
TEST(BatchTest, AJournalThatCannotBeWrittenStopsTheBatchBeforeItsNextFrame) {
  // Each module's lines: before, set, answer, set, answer, after, outcome.
  for (int lines : {0, 1, 2, 3, 6, 7, 9}) {
    SCOPED_TRACE("lines the disk takes: " + std::to_string(lines));
    Fleet fleet(3);
    FillingJournal journal(lines);
    const std::string path = ScratchFile("journal");
    std::string error;
    ASSERT_TRUE(journal.Open(path, false, error)) << error;
    fleet.job.journal = &journal;
    std::vector<std::string> sets;  // every set frame, as sent
    fleet.onFrame = [&](const SentFrame& f) {
      if (f.command.find('=') != std::string::npos && f.command.back() != '?') {
        sets.push_back(f.target + " " + f.command.substr(3, f.command.find('=') - 3));
      }
    };
    auto batch = fleet.Write(1);

    std::vector<std::string> recorded;
    for (const auto& line : journal.written) {
      if (line.find("\"event\":\"set\"") == std::string::npos) continue;
      const auto mac = line.substr(line.find("\"mac\":\"") + 7, 17);
      const auto field = line.substr(line.find("\"field\":\"") + 9);
      recorded.push_back(mac + " " + Lower(field.substr(0, field.find('"'))));
    }
    for (auto& s : sets) s = s.substr(0, 18) + Lower(s.substr(18));
    EXPECT_EQ(sets, recorded) << "a set went out unrecorded";
    EXPECT_EQ(batch->Overall(), ExitStatus::JournalFailed);
    const auto& results = batch->Results();
    // The first module the failure reached got no frame after it; the later ones none at all.
    std::size_t failedAt = 0;
    while (failedAt < results.size() &&
           results[failedAt].outcome.status != ExitStatus::JournalFailed) {
      ++failedAt;
    }
    ASSERT_LT(failedAt, results.size());
    for (std::size_t i = failedAt + 1; i < results.size(); ++i) {
      EXPECT_EQ(results[i].outcome.status, ExitStatus::JournalFailed);
      EXPECT_EQ(results[i].state, WriteState::Untouched);
      EXPECT_EQ(fleet.ModuleOf(results[i]).commands, std::vector<std::string>(kSearchRounds, "AT"))
          << "only the search reached it";
    }
  }
  ScratchFile("journal");  // the journals are closed now: the file can go (also on Windows)
}

// A factory default is recorded before its frame: without the record the frame stays unsent.
TEST(BatchTest, AFactoryDefaultIsJournalledBeforeItGoesOut) {
  for (int lines : {1, 2}) {
    SCOPED_TRACE(lines);
    Fleet fleet(1);
    FillingJournal journal(lines);
    const std::string path = ScratchFile("default");
    std::string error;
    ASSERT_TRUE(journal.Open(path, false, error)) << error;
    ASSERT_TRUE(fleet.bench->OpenUdp("").Ok());
    ASSERT_TRUE(fleet.bench->Search(1000, [] { return false; }).Ok());
    Targets all;
    all.all = true;
    Batch batch(
        *fleet.bench, Resolve(all, fleet.bench->Modules()),
        [&](Workbench& b, const FoundModule& m) {
          return std::make_unique<DefaultTask>(b, m, &journal);
        },
        1);
    batch.Run({});
    const auto& commands = fleet.modules[0]->commands;
    const bool sent = std::count(commands.begin(), commands.end(), "AT+DEFAULT") != 0;
    ASSERT_GE(journal.written.size(), 1u);
    EXPECT_NE(journal.written[0].find("\"event\":\"before\""), std::string::npos);
    if (lines == 1) {
      EXPECT_FALSE(sent);
      EXPECT_EQ(batch.Overall(), ExitStatus::JournalFailed);
    } else {
      EXPECT_TRUE(sent);
      EXPECT_NE(journal.written[1].find("\"event\":\"default\""), std::string::npos);
    }
  }
  ScratchFile("default");
}

// A module IP another module answers from or holds, the PC's own, or one its mask makes unusable
// is refused for its module before any set reaches it; the other modules are written. The
// operator may let the segment's conflicts through, never the address rules.
TEST(BatchTest, AddressConflictsAreRefusedBeforeAnySet) {
  struct Given {
    std::string ip;
    bool refused, refusedWhenAllowed;
  };
  // Module 4 holds 198.18.1.99 (stored, not yet in use); module 0 answers from 198.18.1.10.
  const std::vector<Given> given = {
      {IpToText(FormFixture::kPcIp), true, false},
      {"198.18.1.99", true, false},
      {"198.18.1.10", true, false},
      {"198.18.1.255", true, true},
      {"198.18.1.50", false, false},
  };
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "segment conflicts allowed" : "segment checked");
    Fleet fleet(static_cast<int>(given.size()));
    fleet.modules.back()->params.ip = "198.18.1.99";
    EXPECT_TRUE(fleet.bench->OpenUdp("").Ok());
    EXPECT_TRUE(fleet.bench->Search(1000, [] { return false; }).Ok());
    SegmentAddresses segment;
    segment.Pc("pc0", IpToText(FormFixture::kPcIp));
    const auto found = fleet.bench->Modules();
    for (const auto& m : found) segment.Answers(m.index, m.mac, m.ip);
    // What each module holds is asked before any is worked on, as the batch's run does.
    const auto held = SurveyField(*fleet.bench, found, Param::IP, 2);
    for (std::size_t i = 0; i < found.size(); ++i) {
      ASSERT_TRUE(held[i]) << found[i].mac;
      segment.Holds(found[i].index, found[i].mac, *held[i]);
    }
    fleet.job.segment = allowed ? nullptr : &segment;
    fleet.job.fields = {Param::IP, Param::Gateway};
    for (std::size_t i = 0; i < given.size(); ++i) {
      PlanRow row{AddressOf(static_cast<int>(i)), "", {}, "line " + std::to_string(i + 2)};
      row.settings.Put(Param::IP, {.text = given[i].ip});
      // A gateway in the subnet of the IP given.
      row.settings.Put(Param::Gateway,
                       {.text = given[i].ip.substr(0, given[i].ip.rfind('.')) + ".254"});
      fleet.job.plan.push_back(row);
    }
    Targets all;
    all.all = true;
    // All at once: module 1 is checked against what module 4 holds before module 4 is read.
    Batch batch(
        *fleet.bench, Resolve(all, fleet.bench->Modules()),
        [&](Workbench& w, const FoundModule& m) {
          return std::make_unique<WriteTask>(w, m, fleet.job);
        },
        static_cast<int>(given.size()), WriteState::Untouched);
    batch.Run({});
    ASSERT_EQ(batch.Results().size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
      const ModuleResult& r = batch.Results()[i];
      ModuleModel& module = fleet.ModuleOf(r);
      SCOPED_TRACE(given[i].ip);
      const bool refused = allowed ? given[i].refusedWhenAllowed : given[i].refused;
      EXPECT_EQ(r.outcome.status, refused ? ExitStatus::AddressConflict : ExitStatus::Ok)
          << r.outcome.json;
      EXPECT_EQ(Fleet::TimesOf(module, "AT+IP=" + given[i].ip).size(), refused ? 0u : 1u);
      if (refused) {
        EXPECT_EQ(r.state, WriteState::Untouched);
        EXPECT_NE(r.outcome.json.find(given[i].ip), std::string::npos) << r.outcome.json;
      }
    }
    EXPECT_EQ(batch.Overall(), ExitStatus::AddressConflict);
  }
}

}  // namespace
}  // namespace tovik
