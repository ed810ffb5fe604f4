// Two modules answering in one module address, and the search that finds them: every frame names
// the address, not the IP, so a set meant for one reaches both. A write or a factory default to
// such a module is refused before any frame unless the operator asks for it; a read goes on and
// names the IPs; a second IP heard during the work stops the module's sets. And a lost search
// answer costs a resend, not the module.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// First: the catalogue's StopBits() list hides the serial settings' StopBits type when it comes
// before their header.
#include "support/ModuleModel.h"

#include "batch/BatchRun.h"
#include "batch/Tasks.h"
#include "batch/WriteTask.h"
#include "platform/HostFacts.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

const std::string kShared = "AC:12:34:56:00:01";
const std::string kOther = "AC:12:34:56:00:02";
constexpr std::uint32_t kIpA = Ip(198, 18, 1, 10);
constexpr std::uint32_t kIpB = Ip(198, 18, 1, 11);
constexpr std::uint32_t kIpC = Ip(198, 18, 1, 12);

bool IsSet(const std::string& command) {
  return command == "AT+DEFAULT" ||
         (command.find('=') != std::string::npos && command.substr(command.size() - 2) != "=?");
}

// A segment with the bench PC; the socket layer and host facts are the process's.
class Segment {
 public:
  Segment() {
    SetUpBenchPc(host, net);
    SetHost(&host);
    SetSockets(&net);
    Workbench::Hooks hooks;
    hooks.note = [this](const std::string& text) { notes.push_back(text); };
    bench = std::make_unique<Workbench>(
        loop,
        [this](const std::function<bool()>& done, int timeoutMs) {
          return loop.RunUntil(done, timeoutMs);
        },
        20000, hooks);
  }
  ~Segment() {
    bench.reset();
    SetHost(nullptr);
    SetSockets(nullptr);
  }
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  ModuleModel& Add(std::uint32_t ip, const std::string& address) {
    auto module = std::make_unique<ModuleModel>(loop, ip, address);
    module->params.mac = address;
    module->params.ip = IpToText(ip);
    module->AttachUdp(net);
    modules.push_back(std::move(module));
    return *modules.back();
  }

  BatchReport Run(BatchRequest request) {
    if (!request.make) {
      request.make = [](Workbench& b, const FoundModule& m) {
        return std::make_unique<ReadTask>(b, m);
      };
    }
    return RunBatch(*bench, request);
  }

  // A write of the name to the targets.
  BatchReport Write(Targets targets, bool writeShared = false) {
    job.shared.Put(Param::Name, {.text = "Pump"});
    job.fields = {Param::Name};
    BatchRequest request;
    request.targets = std::move(targets);
    request.sets = true;
    request.writeSharedAddress = writeShared;
    request.notBegun = WriteState::Untouched;
    request.make = [this](Workbench& b, const FoundModule& m) {
      return std::make_unique<WriteTask>(b, m, job);
    };
    return Run(request);
  }

  int SetsReceived() const {
    int sets = 0;
    for (const auto& m : modules) {
      for (const auto& c : m->commands) sets += IsSet(c) ? 1 : 0;
    }
    return sets;
  }

  VirtualLoop loop;
  FakeHost host;
  FakeNetwork net{loop};
  std::vector<std::unique_ptr<ModuleModel>> modules;
  std::vector<std::string> notes;
  std::unique_ptr<Workbench> bench;
  WriteJob job;
};

BatchRequest ReadOf(Targets targets, int waitMs = 1000) {
  BatchRequest request;
  request.targets = std::move(targets);
  request.waitMs = waitMs;
  return request;
}

Targets ByIp(std::uint32_t ip) {
  Targets t;
  t.ips = {IpToText(ip)};
  return t;
}

Targets ByMac(const std::string& mac) {
  Targets t;
  t.macs = {mac};
  return t;
}

// Whichever way the module is named, a write or a default to an address two IPs answer in sends
// nothing to either and says so with the IPs; the module answering later than the other is heard
// within the grace that follows the named module's answer.
TEST(SharedAddress, WriteAndDefaultAreRefusedBeforeAnyFrame) {
  struct Case {
    const char* name;
    Targets targets;
    bool defaults;
  };
  for (const Case& c : std::vector<Case>{{"write --ip", ByIp(kIpB), false},
                                         {"write --mac", ByMac(kShared), false},
                                         {"default --mac", ByMac(kShared), true}}) {
    Segment segment;
    segment.Add(kIpA, kShared);
    // The second answers 200 ms after the first: a search that ends at the first answer misses it.
    segment.Add(kIpB, kShared).replyDelayMs = 200;
    segment.Add(kIpC, kOther);
    BatchReport report;
    if (c.defaults) {
      BatchRequest request;
      request.targets = c.targets;
      request.sets = true;
      request.make = [](Workbench& b, const FoundModule& m) {
        return std::make_unique<DefaultTask>(b, m);
      };
      report = segment.Run(request);
    } else {
      report = segment.Write(c.targets);
    }
    EXPECT_EQ(report.status, ExitStatus::SharedAddress) << c.name;
    // --mac names both modules of the address, --ip the one.
    ASSERT_EQ(report.results.size(), c.targets.macs.empty() ? 1u : 2u) << c.name;
    for (const auto& r : report.results) {
      EXPECT_EQ(r.outcome.status, ExitStatus::SharedAddress) << c.name;
      EXPECT_NE(r.outcome.message.find("198.18.1.10, 198.18.1.11"), std::string::npos)
          << c.name << ": " << r.outcome.message;
    }
    EXPECT_EQ(segment.SetsReceived(), 0) << c.name;
    for (const auto& m : segment.modules) {
      EXPECT_EQ(m->commands, std::vector<std::string>{"AT"}) << c.name << ": only the search";
    }
  }
}

TEST(SharedAddress, TheOperatorsOptionWritesBothAndAReadNamesTheIps) {
  {
    Segment segment;
    segment.Add(kIpA, kShared);
    segment.Add(kIpB, kShared);
    const BatchReport report = segment.Write(ByIp(kIpB), true);
    EXPECT_EQ(report.status, ExitStatus::Ok);
    EXPECT_EQ(segment.modules[0]->params.name, "Pump");
    EXPECT_EQ(segment.modules[1]->params.name, "Pump");
  }
  Segment segment;
  segment.Add(kIpA, kShared);
  segment.Add(kIpB, kShared);
  const BatchReport report = segment.Run(ReadOf(ByMac(kShared)));
  EXPECT_EQ(report.status, ExitStatus::Ok);
  ASSERT_EQ(report.results.size(), 2u);
  for (const auto& r : report.results) {
    EXPECT_EQ(r.sharedAddressIps, (std::vector<std::string>{"198.18.1.10", "198.18.1.11"}));
  }
  EXPECT_EQ(segment.SetsReceived(), 0);
  bool warned = false;
  for (const auto& note : segment.notes) {
    warned |= note.find("198.18.1.10, 198.18.1.11") != std::string::npos &&
              note.find(kShared) != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

// Any number of IPs may answer in one address (a flood): a result names a few and counts them all.
TEST(SharedAddress, ManyIpsInOneAddressAreCountedNotAllListed) {
  Segment segment;
  for (unsigned i = 0; i < 40; ++i) segment.Add(Ip(198, 18, 2, i), kShared);
  const BatchReport report = segment.Write(ByIp(Ip(198, 18, 2, 0)));
  ASSERT_EQ(report.results.size(), 1u);
  const ModuleResult& r = report.results[0];
  EXPECT_EQ(r.outcome.status, ExitStatus::SharedAddress);
  EXPECT_EQ(r.sharedAddressIps.size(), ModuleResult::kSharedIpsListed);
  EXPECT_EQ(r.sharedAddressCount, 40u);
  EXPECT_NE(r.outcome.message.find("198.18.2.15"), std::string::npos) << r.outcome.message;
  EXPECT_EQ(r.outcome.message.find("198.18.2.16"), std::string::npos) << r.outcome.message;
  EXPECT_EQ(segment.SetsReceived(), 0);
}

// A second module that missed the search answers in the same address once the work has begun: the
// module's sets stop before the next one, with the same status. Other modules are not held up.
TEST(SharedAddress, ASecondIpHeardDuringTheWorkStopsTheSets) {
  Segment segment;
  segment.Add(kIpA, kShared);
  ModuleModel& late = segment.Add(kIpB, kShared);
  late.Script(ModuleModel::Answer::Silent, 3);  // each search round
  segment.Add(kIpC, kOther);
  Targets targets;
  targets.macs = {kShared, kOther};
  const BatchReport report = segment.Write(targets);
  EXPECT_EQ(report.status, ExitStatus::SharedAddress);
  ASSERT_EQ(report.results.size(), 2u);
  EXPECT_EQ(report.results[0].outcome.status, ExitStatus::SharedAddress);
  EXPECT_NE(report.results[0].outcome.message.find("198.18.1.11"), std::string::npos);
  EXPECT_EQ(report.results[0].state, WriteState::Untouched);
  EXPECT_EQ(segment.modules[0]->params.name, segment.modules[1]->params.name);
  EXPECT_NE(segment.modules[0]->params.name, "Pump");
  EXPECT_TRUE(report.results[1].outcome.Ok());
  EXPECT_EQ(segment.modules[2]->params.name, "Pump");
}

// A second module in the address answering later than the search listened takes the set as well:
// its late answers fail the write, and the read-back is not reported as the one module's.
TEST(SharedAddress, APartnerAnsweringLateFailsTheWriteItTookToo) {
  Segment segment;
  segment.Add(kIpA, kShared);
  segment.Add(kIpB, kShared).replyDelayMs = 1500;
  const BatchReport report = segment.Write(ByIp(kIpA));
  EXPECT_EQ(report.status, ExitStatus::SharedAddress);
  ASSERT_EQ(report.results.size(), 1u);
  const ModuleResult& r = report.results[0];
  EXPECT_EQ(r.outcome.status, ExitStatus::SharedAddress);
  EXPECT_NE(r.outcome.message.find("198.18.1.11"), std::string::npos) << r.outcome.message;
  EXPECT_FALSE(r.values.has_value());
  EXPECT_FALSE(r.wrote);
  for (const auto& f : r.fields) EXPECT_EQ(f.module, "") << RowOf(f.param).jsonKey;
  // Both took it: the tool cannot prevent that, only say it.
  EXPECT_EQ(segment.modules[0]->params.name, "Pump");
  EXPECT_EQ(segment.modules[1]->params.name, "Pump");
  // With the operator's leave, the same write is what was asked.
  Segment allowed;
  allowed.Add(kIpA, kShared);
  allowed.Add(kIpB, kShared).replyDelayMs = 1500;
  EXPECT_EQ(allowed.Write(ByIp(kIpA), true).status, ExitStatus::Ok);
}

// A host answering in the module's address from ever new IPs while the module is read: one warning,
// the sets refused, a few IPs named.
TEST(SharedAddress, AFloodOfSecondIpsDuringTheWorkIsOneWarning) {
  Segment segment;
  segment.Add(kIpA, kShared);
  // After the search and its grace, while the module is read.
  for (unsigned i = 0; i < 500; ++i) {
    segment.net.Deliver(SockAddr{Ip(198, 18, 3 + i / 256, i % 256), 5000}, 5000,
                        "<" + kShared + ">,+NAME=Forged\r\nOK\r\n", 400 + static_cast<int>(i));
  }
  const BatchReport report = segment.Write(ByIp(kIpA));
  ASSERT_EQ(report.results.size(), 1u);
  EXPECT_EQ(report.results[0].outcome.status, ExitStatus::SharedAddress);
  EXPECT_NE(report.results[0].outcome.message.find(", 198.18.3."), std::string::npos)
      << report.results[0].outcome.message;
  EXPECT_EQ(segment.SetsReceived(), 0);
  int heard = 0;
  for (const auto& note : segment.notes) heard += note.find("198.18.3.") != std::string::npos;
  EXPECT_EQ(heard, 1);
}

// A lost search answer costs one round; a module that answers the first round gets no second.
TEST(SearchRounds, TheRequestGoesOutAgainWhileANamedModuleIsMissing) {
  struct Case {
    int lost;  // search answers the module loses
    int waitMs;
    bool found;
    int rounds;
  };
  for (const Case& c : std::vector<Case>{
           {0, 1000, true, 1},
           {1, 1000, true, 2},
           {2, 1000, true, 3},
           {3, 1000, false, 3},
           {1, 250, false, 1},  // no second round within a short wait
       }) {
    Segment segment;
    ModuleModel& module = segment.Add(kIpA, kShared);
    module.Script(ModuleModel::Answer::Silent, c.lost);
    const BatchReport report = segment.Run(ReadOf(ByMac(kShared), c.waitMs));
    EXPECT_EQ(report.status, c.found ? ExitStatus::Ok : ExitStatus::NoModule) << c.lost;
    EXPECT_EQ(segment.bench->SearchRounds(), c.rounds) << c.lost << " lost, " << c.waitMs;
  }
}

}  // namespace
}  // namespace tovik
