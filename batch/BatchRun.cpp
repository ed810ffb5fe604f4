#include "batch/BatchRun.h"

#include <algorithm>

namespace tovik {

namespace {

BatchReport FailedWhole(Outcome outcome) {
  BatchReport report;
  report.status = outcome.status;
  report.failed = std::move(outcome);
  return report;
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
    auto searched = bench.Search(request.waitMs, [&] {
      return !request.wholeSegment && AllNamedFound(request.targets, bench.Modules());
    });
    if (!searched.Ok()) return FailedWhole(searched);
    results = Resolve(request.targets, bench.Modules());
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
