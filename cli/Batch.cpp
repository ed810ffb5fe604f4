/*
 * Runs one task per found module over a shared Workbench, with at most common.jobs tasks active at
 * once. The pump lambda is called by bench.RunUntil between events and drives everything: it takes
 * in finished tasks, reports their results and starts the next ones. Each ModuleTask advances
 * through Step and PauseThen and marks itself finished through End. A first SIGINT or SIGTERM,
 * caught by InterruptWatch, makes the pump interrupt running tasks and mark modules not yet
 * started as not begun. ProgressView counts outcomes for standard error, and the exit status is
 * chosen once every module is through.
 */
#include "cli/Batch.h"

#include <unistd.h>

#include <QJsonDocument>
#include <algorithm>
#include <csignal>
#include <cstdio>

#include "cli/Output.h"

namespace tovik::cli {

namespace {

// Holds the number of the last signal caught, or 0; it is written only by the handler and read
// through InterruptWatch::Raised.
volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int signo) {
  gSignal = signo;
}

// SIGINT and SIGTERM end a batch at a safe point; a second one ends the program at once (the
// handler is reset by the first).
class InterruptWatch {
 public:
  // Clears any earlier signal, then installs OnSignal for both signals, saving the previous
  // actions so the destructor can put them back.
  InterruptWatch() {
    gSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~InterruptWatch() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  bool Raised() const { return gSignal != 0; }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// Progress on standard error: one line that updates on a terminal, plain lines on a pipe.
class ProgressView {
 public:
  ProgressView(const char* verb, std::size_t total, bool quiet)
      : verb_(verb), total_(total), quiet_(quiet), terminal_(isatty(STDERR_FILENO) == 1) {}

  // A module counts as failed when its outcome is not Ok or it found differences. On a pipe one
  // line per module is printed here; on a terminal the counts show only through Update.
  void Finished(std::size_t position, const ModuleResult& r, const std::string& who) {
    ++done_;
    if (!r.outcome.Ok() || !r.differences.empty()) ++failed_;
    // Through the comma operator, both assignments run only when this module was slower.
    if (r.seconds > slowest_) slowest_ = r.seconds, slowestWho_ = who;
    if (quiet_) return;
    if (terminal_) return;  // the batch draws the line once the result is out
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
    // Carriage return and erase-to-end-of-line let the new text overwrite the old in place, with
    // no newline.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
  }

  // Makes room for a result line on a terminal; the next Update draws the progress again.
  void Clear() {
    if (quiet_ || !terminal_ || shown_.empty()) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    // Emptying shown_ forces the next Update to redraw, even when the text is unchanged.
    shown_.clear();
  }

  void Summary(std::size_t good, bool interrupted) {
    if (quiet_) return;
    if (terminal_) std::fputs("\n", stderr);
    // The failed count is everything not good, interrupted modules included: with total 5 and good
    // 3, it reads 2.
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

// Seeds the result with the module, so it is named even if the task ends without filling anything
// in.
ModuleTask::ModuleTask(Workbench& bench, const FoundModule& module)
    : bench_(bench), module_(module) {
  result_.module = module;
}

void ModuleTask::Interrupt() {
  interrupted_ = true;
  EndInterrupted();
}

void ModuleTask::Step(const Starter& start, std::function<void(const Outcome&)> then) {
  // chain_ is moved out before then runs. This lets then store a new chain in chain_ through
  // another Step, while the chain whose handler is running stays alive until the handler returns.
  chain_ = start([this, then = std::move(then)](const Outcome& outcome) {
    auto ending = std::move(chain_);  // goes when this handler returns
    then(outcome);
  });
}

void ModuleTask::PauseThen(int ms, std::function<void()> then) {
  // pause_ keeps the timer handle so End can cancel a pending pause; it is zeroed before then
  // runs, so End never cancels a timer that already fired.
  pause_ = bench_.Loop().After(ms, [this, then = std::move(then)] {
    pause_ = 0;
    then();
  });
}

void ModuleTask::End() {
  // finished_ makes End run once only, so onFinished fires at most once even when EndInterrupted
  // follows a normal end.
  if (finished_) return;
  finished_ = true;
  if (pause_) bench_.Loop().Cancel(pause_);
  pause_ = 0;
  if (onFinished) onFinished();
}

void ModuleTask::EndInterrupted() {
  if (finished_) return;
  // Releases the running chain; the Interrupted outcome then replaces whatever outcome was set so
  // far.
  chain_.reset();
  result_.outcome = {ExitStatus::Interrupted, "interrupted"};
  End();
}

int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, WriteState notBegun) {
  Workbench bench(common.timeoutMs, common.verbose);
  std::vector<ModuleResult> results;
  const std::string serialDevice = common.serial.value_or("");
  if (common.serial) {
    if (auto opened = bench.OpenSerial(*common.serial, common.baudRate); !opened.Ok()) {
      return Fail(opened);
    }
    // No search runs on a serial line; a single result is added to stand for the line.
    results.emplace_back().module = {-1, "", "", ""};
  } else {
    if (auto opened = bench.OpenUdp(common.adapter); !opened.Ok()) return Fail(opened);
    auto searched =
        bench.Search(common.waitMs, [&] { return AllNamedFound(targets, bench.Modules()); });
    if (!searched.Ok()) return Fail(searched);
    // Resolve gives one result per target; a result that is not Ok is later reported without
    // starting a task.
    results = Resolve(targets, bench.Modules());
    if (results.empty())
      return Fail(Failed(ExitStatus::NoModule, "cli.outcome.no_module_answered"));
  }

  // Installed only after the modules are known, so a signal during opening or search keeps its
  // earlier handling.
  InterruptWatch interrupts;
  ProgressView progress(verb, results.size(), common.quiet);
  std::vector<std::unique_ptr<ModuleTask>> tasks(results.size());
  std::vector<std::int64_t> started(results.size(), 0);
  std::vector<bool> reported(results.size(), false);
  // next is the first result not yet considered, active counts tasks started but not yet taken in,
  // and printed is the first result whose text is still held back.
  std::size_t next = 0, active = 0, printed = 0;
  bool interrupted = false;
  bool firstText = true;

  auto report = [&](std::size_t i) {
    reported[i] = true;
    progress.Finished(i, results[i], Who(results[i], serialDevice));
    // Clears the progress line before anything goes to standard output, which may share the
    // terminal; with --json nothing prints until the end.
    if (!common.json) progress.Clear();
    if (common.jsonLines) {
      const QJsonDocument line(ResultJson(results[i], serialDevice));
      std::printf("%s\n", line.toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    } else if (!common.json) {
      // Text keeps the targets' order, so that two runs print alike: a module's result goes out
      // once every module before it has finished.
      for (; printed < results.size() && reported[printed]; ++printed) {
        PrintResultText(results[printed], serialDevice, firstText);
      }
      std::fflush(stdout);
    }
  };
  // Everything the batch does between events: take in finished tasks, pass on a signal, start
  // the next modules. Returns whether every module is through.
  auto pump = [&]() -> bool {
    // Only the first signal is acted on, and only tasks not yet finished are asked to stop.
    if (!interrupted && interrupts.Raised()) {
      interrupted = true;
      for (auto& task : tasks) {
        if (task && !task->Finished()) task->Interrupt();
      }
    }
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      // A finished task is taken in once. Its result replaces the placeholder but keeps the
      // resolved module, and gains the elapsed seconds.
      if (tasks[i] && tasks[i]->Finished() && !reported[i]) {
        --active;
        const FoundModule module = results[i].module;
        results[i] = tasks[i]->Result();
        results[i].module = module;
        results[i].seconds = static_cast<double>(bench.Loop().NowMs() - started[i]) / 1000.0;
        report(i);
      }
    }
    while (next < results.size() &&
           (active < static_cast<std::size_t>(common.jobs) || interrupted)) {
      const std::size_t i = next++;
      if (!results[i].outcome.Ok()) {
        report(i);
        continue;
      }
      if (interrupted) {
        results[i].outcome = Failed(ExitStatus::Interrupted, "cli.outcome.interrupted_before");
        results[i].state = notBegun;
        report(i);
        continue;
      }
      // If the task finishes inside Begin, a later pump call takes it in. The scan of finished
      // tasks has already passed it, and active still counts it, so this call cannot report the
      // batch through.
      tasks[i] = make(bench, results[i].module);
      started[i] = bench.Loop().NowMs();
      ++active;
      tasks[i]->Begin();
    }
    progress.Update();
    return next == results.size() && active == 0;
  };
  bench.RunUntil(pump);

  std::size_t good = 0;
  int status = 0;
  for (const auto& r : results) {
    if (r.outcome.Ok() && r.differences.empty()) ++good;
    // status keeps the first non-zero code in target order. An interrupted module sets none, so a
    // later failure or difference can still set it; an interruption overrides all of them below.
    if (status != 0) continue;
    if (!r.outcome.Ok()) {
      if (r.outcome.status != ExitStatus::Interrupted) status = Code(r.outcome.status);
    } else if (!r.differences.empty()) {
      status = Code(ExitStatus::Differs);
    }
  }
  if (interrupted) status = Code(ExitStatus::Interrupted);
  progress.Summary(good, interrupted);
  if (common.json) PrintJson(results, serialDevice);
  return status;
}

}  // namespace tovik::cli
