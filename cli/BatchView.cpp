#include "cli/BatchView.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "cli/Output.h"
#include "platform/System.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

// Progress on standard error: one line that updates on a terminal, plain lines on a pipe.
class ProgressView {
 public:
  ProgressView(const char* verb, std::size_t total, bool quiet)
      : verb_(verb), total_(total), quiet_(quiet), terminal_(isatty(STDERR_FILENO) == 1) {}

  void Finished(std::size_t position, const ModuleResult& r, const std::string& who) {
    ++done_;
    if (!r.interrupted && (!r.outcome.Ok() || !r.differences.empty())) ++failed_;
    if (!r.interrupted && r.outcome.Ok() && !r.differences.empty()) ++differ_;
    if (r.seconds > slowest_) slowest_ = r.seconds, slowestWho_ = who;
    // --quiet and a terminal's one updating line drop progress, never the reason of a failure.
    if (r.outcome.Ok() && !r.interrupted && (quiet_ || terminal_)) return;
    Clear();
    const std::string head =
        "[" + std::to_string(position + 1) + "/" + std::to_string(total_) + "] " + who + ": ";
    std::string text;
    if (r.interrupted) {
      // Cut short by the stop: not done, whatever it holds (the result line says what).
      text = r.set.empty() ? Text("cli.batch.interrupted_module")
                           : Text("cli.batch.interrupted_after", {{"fields", FieldList(r.set)}});
    } else if (!r.outcome.Ok()) {
      text = Text("cli.batch.failed", {{"message", r.outcome.message}});
    } else if (!r.differences.empty()) {
      text = Text("cli.batch.differ", {{"count", std::to_string(r.differences.size())}});
    } else {
      text = Text("cli.batch.done");
    }
    std::fprintf(stderr, "tovik-cli: %s%s\n", head.c_str(), text.c_str());
    std::fflush(stderr);
  }

  void Update() {
    if (quiet_ || !terminal_) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", slowest_);
    const std::string slowest =
        slowestWho_.empty()
            ? std::string()
            : Text("cli.batch.slowest", {{"seconds", seconds}, {"who", slowestWho_}});
    const std::string line = Text("cli.batch.progress", {{"verb", Text(verb_)},
                                                         {"done", std::to_string(done_)},
                                                         {"total", std::to_string(total_)},
                                                         {"failed", std::to_string(failed_)},
                                                         {"slowest", slowest}});
    // Drawn again only when it says something new.
    if (line == shown_) return;
    shown_ = line;
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
  }

  // Makes room for a result line on a terminal; the next Update draws the progress again.
  void Clear() {
    if (!terminal_ || shown_.empty()) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_.clear();
  }

  void Summary(std::size_t good, std::size_t cut, bool interrupted) {
    if (quiet_) return;
    if (terminal_) std::fputs("\n", stderr);
    // The modules a stop cut short are counted apart: neither done nor failed.
    const char* id =
        cut ? (total_ == 1 ? "cli.batch.summary_one_interrupted" : "cli.batch.summary_interrupted")
            : (total_ == 1 ? "cli.batch.summary_one" : "cli.batch.summary");
    const std::string line = Text(id, {{"total", std::to_string(total_)},
                                       {"good", std::to_string(good)},
                                       {"failed", std::to_string(total_ - good - cut)},
                                       {"interrupted", std::to_string(cut)}}) +
                             // Drift and errors are told apart: a script's status says only the
                             // gravest.
                             (differ_ > 0 ? Text("cli.batch.summary_split",
                                                 {{"differ", std::to_string(differ_)},
                                                  {"errors", std::to_string(failed_ - differ_)}})
                                          : "") +
                             (interrupted && !cut ? Text("cli.batch.interrupted") : "");
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }

 private:
  const char* verb_;
  std::size_t total_, done_ = 0, failed_ = 0, differ_ = 0;
  bool quiet_, terminal_;
  double slowest_ = 0;
  std::string slowestWho_, shown_;
};

}  // namespace

int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, const BatchOptions& options) {
  CliBench bench(common.timeoutMs, common.verbose);
  BatchRequest request;
  request.serial = common.serial;
  request.baudRate = common.baudRate;
  request.adapter = common.adapter;
  request.waitMs = common.waitMs;
  request.jobs = common.jobs;
  request.targets = targets;
  request.make = make;
  request.notBegun = options.notBegun;
  request.vet = options.vet;
  request.confirm = options.confirm;
  request.wholeSegment = options.wholeSegment;
  request.surveyHeldIps = options.surveyHeldIps;
  request.sets = options.sets;
  request.writeSharedAddress = options.writeSharedAddress;

  const std::string serialDevice = common.serial.value_or("");
  // Until the modules are known, a signal ends the program as it would any other.
  std::optional<StopRequests> interrupts;
  std::optional<ProgressView> progress;
  std::vector<bool> reported;
  std::size_t printed = 0;
  bool firstText = true;
  BatchWatch watch;
  watch.begun = [&](std::size_t total) {
    interrupts.emplace();
    progress.emplace(verb, total, common.quiet);
    reported.assign(total, false);
  };
  watch.finished = [&](const Batch& batch, std::size_t i) {
    const auto& all = batch.Results();
    reported[i] = true;
    progress->Finished(i, all[i], Who(all[i], serialDevice));
    const bool atEnd = common.json || common.csv;
    if (!atEnd) progress->Clear();
    if (common.jsonLines) {
      std::printf("%s\n", JsonText(ResultJson(all[i], serialDevice), false).c_str());
      std::fflush(stdout);
    } else if (!atEnd && options.printAsDone) {
      PrintResultText(all[i], serialDevice, firstText);
      std::fflush(stdout);
    } else if (!atEnd) {
      // Text keeps the targets' order, so that two runs print alike: a module's result goes out
      // once every module before it has finished.
      for (; printed < all.size() && reported[printed]; ++printed) {
        PrintResultText(all[printed], serialDevice, firstText);
      }
      std::fflush(stdout);
    }
  };
  watch.stopAsked = [&] { return interrupts && interrupts->Raised(); };
  watch.between = [&] { progress->Update(); };

  const BatchReport report = tovik::RunBatch(*bench, request, watch);
  if (!report.failed.Ok()) return Fail(report.failed);
  progress->Summary(report.good, report.interruptedCount, report.interrupted);
  if (common.json) PrintJson(report.results, serialDevice);
  if (common.csv) {
    if (options.csvDifferences) {
      PrintDifferencesCsv(report.results);
    } else {
      PrintCsv(report.results, common.csvExcel, common.csvGbk);
    }
  }
  if (report.AnyNotFound()) PointAtDoctor();
  return Code(report.status);
}

}  // namespace tovik::cli
