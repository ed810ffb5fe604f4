#include "cli/BatchView.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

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
    if (!r.outcome.Ok() || !r.differences.empty()) ++failed_;
    if (r.seconds > slowest_) slowest_ = r.seconds, slowestWho_ = who;
    // --quiet and a terminal's one updating line drop progress, never the reason of a failure.
    if (r.outcome.Ok() && (quiet_ || terminal_)) return;
    Clear();
    const std::string head =
        "[" + std::to_string(position + 1) + "/" + std::to_string(total_) + "] " + who + ": ";
    std::string text;
    if (!r.outcome.Ok()) {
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

  void Summary(std::size_t good, bool interrupted) {
    if (quiet_) return;
    if (terminal_) std::fputs("\n", stderr);
    const std::string line = Text(total_ == 1 ? "cli.batch.summary_one" : "cli.batch.summary",
                                  {{"total", std::to_string(total_)},
                                   {"good", std::to_string(good)},
                                   {"failed", std::to_string(total_ - good)}}) +
                             (interrupted ? Text("cli.batch.interrupted") : "");
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }

 private:
  const char* verb_;
  std::size_t total_, done_ = 0, failed_ = 0;
  bool quiet_, terminal_;
  double slowest_ = 0;
  std::string slowestWho_, shown_;
};

}  // namespace

int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, const BatchOptions& options) {
  CliBench bench(common.timeoutMs, common.verbose);
  std::vector<ModuleResult> results;
  const std::string serialDevice = common.serial.value_or("");
  if (common.serial) {
    if (auto opened = bench->OpenSerial(*common.serial, common.baudRate); !opened.Ok()) {
      return Fail(opened);
    }
    results.emplace_back().module = {-1, "", "", ""};
  } else {
    if (auto opened = bench->OpenUdp(common.adapter); !opened.Ok()) return Fail(opened);
    auto searched =
        bench->Search(common.waitMs, [&] { return AllNamedFound(targets, bench->Modules()); });
    if (!searched.Ok()) return Fail(searched);
    results = Resolve(targets, bench->Modules());
    if (options.vet) {
      if (auto why = options.vet(bench->Modules())) return Fail({ExitStatus::Usage, *why});
    }
    if (results.empty())
      return Fail({ExitStatus::NoModule, Message("cli.outcome.no_module_answered")});
  }

  StopRequests interrupts;  // Ctrl+C and its kin end the batch at a safe point
  ProgressView progress(verb, results.size(), common.quiet);
  Batch batch(*bench, std::move(results), make, common.jobs, options.notBegun);
  std::vector<bool> reported(batch.Results().size(), false);
  std::size_t printed = 0;
  bool firstText = true;
  batch.onFinished = [&](std::size_t i) {
    const auto& all = batch.Results();
    reported[i] = true;
    progress.Finished(i, all[i], Who(all[i], serialDevice));
    const bool atEnd = common.json || common.csv;
    if (!atEnd) progress.Clear();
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
  batch.Run([&] { return interrupts.Raised(); }, [&] { progress.Update(); });

  progress.Summary(batch.Good(), batch.Interrupted());
  if (common.json) PrintJson(batch.Results(), serialDevice);
  if (common.csv) PrintCsv(batch.Results());
  const auto& all = batch.Results();
  if (std::any_of(all.begin(), all.end(),
                  [](const ModuleResult& r) { return r.outcome.status == ExitStatus::NoModule; })) {
    PointAtDoctor();
  }
  return Code(batch.Overall());
}

}  // namespace tovik::cli
