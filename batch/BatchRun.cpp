#include "batch/BatchRun.h"

#include <algorithm>
#include <set>

#include "platform/Texts.h"

namespace tovik {

namespace {

BatchReport FailedWhole(Outcome outcome) {
  BatchReport report;
  report.status = outcome.status;
  report.failed = std::move(outcome);
  return report;
}

// A frame names the module address, not the IP: every module answering in it takes it.
void MarkSharedAddress(Workbench& bench, const BatchRequest& request, ModuleResult& result,
                       std::set<std::string>& warned) {
  if (result.module.index < 0) return;
  std::size_t all = 0;
  auto ips = bench.IpsSharing(result.module, ModuleResult::kSharedIpsListed, all);
  if (all < 2) return;
  result.sharedAddressIps = ips;
  result.sharedAddressCount = all;
  std::string listed;
  for (const auto& ip : ips) listed += (listed.empty() ? "" : ", ") + ip;
  // A flood may put any number of IPs in one address; the message names a few.
  if (all > ips.size())
    listed += Text("cli.shared_address.more", {{"n", std::to_string(all - ips.size())}});
  if (request.sets && !request.writeSharedAddress) {
    result.outcome = {
        ExitStatus::SharedAddress,
        Message("cli.outcome.shared_address_found", {{"mac", result.module.mac}, {"ips", listed}})};
    result.state = request.notBegun;
  } else if (!request.sets && warned.insert(result.module.address).second) {
    bench.Notice(
        Text("cli.warning", {{"warning", Text("cli.shared_address.read",
                                              {{"mac", result.module.mac}, {"ips", listed}})}}));
  }
}

}  // namespace

bool BatchReport::AnyNotFound() const {
  if (failed.status == ExitStatus::NoModule) return true;
  return std::any_of(results.begin(), results.end(), [](const ModuleResult& r) {
    return r.outcome.status == ExitStatus::NoModule;
  });
}

BatchReport RunBatch(Workbench& bench, const BatchRequest& request, const BatchWatch& watch) {
  std::vector<ModuleResult> results;
  if (request.serial) {
    if (auto opened = bench.OpenSerial(*request.serial, request.baudRate); !opened.Ok()) {
      return FailedWhole(opened);
    }
    results.emplace_back().module = {-1, "", "", ""};
  } else {
    if (auto opened = bench.OpenUdp(request.adapter); !opened.Ok()) return FailedWhole(opened);
    auto searched = bench.Search(
        request.waitMs,
        [&] { return !request.wholeSegment && AllNamedFound(request.targets, bench.Modules()); },
        kSharedAddressGraceMs);
    if (!searched.Ok()) return FailedWhole(searched);
    results = Resolve(request.targets, bench.Modules());
    bench.AllowSharedAddress(request.writeSharedAddress);
    std::set<std::string> warned;
    for (auto& result : results) MarkSharedAddress(bench, request, result, warned);
    if (request.vet) {
      if (auto why = request.vet(bench.Modules())) return FailedWhole({ExitStatus::Usage, *why});
    }
    if (results.empty()) {
      return FailedWhole({ExitStatus::NoModule, Message("cli.outcome.no_module_answered")});
    }
  }

  if (request.confirm) {
    const auto found = std::count_if(results.begin(), results.end(),
                                     [](const ModuleResult& r) { return r.outcome.Ok(); });
    if (!request.confirm(static_cast<std::size_t>(found))) {
      return FailedWhole({ExitStatus::Declined, Message("cli.outcome.declined")});
    }
  }
  if (watch.begun) watch.begun(results.size());
  Batch batch(bench, std::move(results), request.make, request.jobs, request.notBegun);
  if (watch.finished) batch.onFinished = [&](std::size_t i) { watch.finished(batch, i); };
  batch.Run([&] { return watch.stopAsked && watch.stopAsked(); },
            [&] {
              if (watch.between) watch.between();
            });

  BatchReport report;
  report.results = batch.Results();
  report.good = batch.Good();
  report.interruptedCount = batch.InterruptedCount();
  report.interrupted = batch.Interrupted();
  report.status = batch.Overall();
  return report;
}

}  // namespace tovik
