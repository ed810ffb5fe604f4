/*
 * Runs one batch from end to end: it opens a serial line or UDP, searches for modules and resolves
 * the targets, marks modules that share an address, vets and surveys the modules, asks for
 * confirmation, and then hands the results to a Batch. A failure before any module is worked on
 * returns through FailedWhole with no results. SurveyField also runs alone: it asks each module
 * for one parameter on the same event loop, at most `jobs` at once.
 */
#include "batch/BatchRun.h"

#include <algorithm>
#include <set>

#include "platform/Texts.h"

namespace tovik {

namespace {

BatchReport FailedWhole(Outcome outcome) {
  BatchReport report;
  // The whole run takes the failure's status, and `results` stays empty.
  report.status = outcome.status;
  report.failed = std::move(outcome);
  return report;
}

// A frame names the module address, not the IP: every module answering in it takes it.
void MarkSharedAddress(Workbench& bench, const BatchRequest& request, ModuleResult& result,
                       std::set<std::string>& warned) {
  // A negative index marks the single entry of a serial line, which has no address to share.
  if (result.module.index < 0) return;
  std::size_t all = 0;
  auto ips = bench.IpsSharing(result.module, ModuleResult::kSharedIpsListed, all);
  // `all` counts every IP in the address, and `ips` holds at most kSharedIpsListed of them. With 7
  // IPs and 3 listed, the message names three IPs and then says four more.
  if (all < 2) return;
  result.sharedAddressIps = ips;
  result.sharedAddressCount = all;
  std::string listed;
  for (const auto& ip : ips) listed += (listed.empty() ? "" : ", ") + ip;
  // A flood may put any number of IPs in one address; the message names a few.
  if (all > ips.size())
    listed += Text("cli.shared_address.more", {{"n", std::to_string(all - ips.size())}});
  // A write or default is refused before any frame is sent. A read goes ahead and warns once per
  // address, because `warned` skips the modules that follow in the same address.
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

// What each module found holds as its IP goes to `segment`; a module that gave none (silent, or an
// answer that does not read) is noted as holding one unknown.
void SurveyHeldIps(Workbench& bench, const std::vector<FoundModule>& found, int jobs,
                   SegmentAddresses& segment, const std::function<bool()>& stopAsked) {
  // Every module found is asked, not only the targets, so that a new IP is judged against the
  // whole segment.
  const auto held = SurveyField(bench, found, Param::IP, jobs, stopAsked);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (held[i]) {
      segment.Holds(found[i].index, found[i].mac, *held[i]);
    } else {
      segment.HoldsUnknown(found[i].index, found[i].mac);
    }
  }
}

}  // namespace

std::vector<std::optional<std::string>> SurveyField(Workbench& bench,
                                                    const std::vector<FoundModule>& modules,
                                                    Param param, int jobs,
                                                    const std::function<bool()>& stopAsked) {
  struct Asking {
    ModuleValues values;
    Workbench::ChainPtr chain;
  };
  std::vector<Asking> asking(modules.size());
  std::size_t next = 0, active = 0;
  const std::size_t most = static_cast<std::size_t>(std::max(jobs, 1));
  bench.RunUntil([&] {
    // A stop ends the loop at once. Modules not yet asked keep empty values and come back as
    // nullopt.
    if (stopAsked && stopAsked()) return true;
    while (next < modules.size() && active < most) {
      Asking& a = asking[next];
      ++active;
      a.chain = bench.StartQuery(modules[next++], param, a.values,
                                 [&active](const Outcome&) { --active; });
    }
    return next == modules.size() && active == 0;
  });
  std::vector<std::optional<std::string>> answers;
  for (auto& a : asking) {
    // Each chain is reset while `active`, which its callback holds by reference, still exists.
    a.chain.reset();
    const auto& value = a.values[static_cast<std::size_t>(param)];
    answers.push_back(value ? std::optional<std::string>(value->text) : std::nullopt);
  }
  return answers;
}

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
    // A serial line has exactly one module and no search, so a single placeholder entry stands in
    // for it.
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
      // The vet runs before the empty check, so its reason takes precedence over NoModule.
      if (auto why = request.vet(bench.Modules())) return FailedWhole({ExitStatus::Usage, *why});
    }
    if (results.empty()) {
      return FailedWhole({ExitStatus::NoModule, Message("cli.outcome.no_module_answered")});
    }
    if (request.surveyHeldIps) {
      SurveyHeldIps(bench, bench.Modules(), request.jobs, *request.surveyHeldIps, watch.stopAsked);
    }
  }

  if (request.confirm) {
    std::vector<FoundModule> touched;
    for (const auto& r : results) {
      // Only modules still Ok are offered for confirmation, because those already refused or
      // missing will never be sent anything.
      if (r.outcome.Ok()) touched.push_back(r.module);
    }
    if (auto declined = request.confirm(bench, touched)) {
      return FailedWhole({ExitStatus::Declined, *declined});
    }
  }
  if (watch.begun) watch.begun(results.size());
  Batch batch(bench, std::move(results), request.make, request.jobs, request.notBegun);
  // The hook holds `batch` by reference, which is sound only because it is called inside Run,
  // while the batch exists.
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
