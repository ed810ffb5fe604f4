#pragma once
// Several modules worked on side by side: each module's work is a task that runs its chains one
// after another on its own session; the batch keeps at most --jobs tasks running, shows progress,
// and on SIGINT or SIGTERM lets each task stop at a safe point and reports what every module holds.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/Runner.h"
#include "cli/Workbench.h"

namespace tovik::cli {

// One module's work. A task starts chains through Step and ends with End; the batch calls Begin
// once and Interrupt at most once.
class ModuleTask {
 public:
  ModuleTask(Workbench& bench, const FoundModule& module);
  virtual ~ModuleTask() = default;
  ModuleTask(const ModuleTask&) = delete;
  ModuleTask& operator=(const ModuleTask&) = delete;

  virtual void Begin() = 0;
  // No new set command may start. By default whatever runs is abandoned; a task that has a set in
  // flight overrides this to let it end.
  virtual void Interrupt();

  bool Finished() const { return finished_; }
  ModuleResult& Result() { return result_; }
  std::function<void()> onFinished;

 protected:
  // The pace of a module between one chain's last answer and the next chain's first frame, as
  // within the read-all chain.
  static constexpr int kSettleMs = 30;
  using Starter = std::function<Workbench::ChainPtr(Workbench::ChainDone)>;
  // Starts a chain; `then` gets its outcome.
  void Step(const Starter& start, std::function<void(const Outcome&)> then);
  // Waits `ms` by timer (other modules go on), then runs `then`.
  void PauseThen(int ms, std::function<void()> then);
  // The task is over; `result_` says how it went.
  void End();
  // Abandons what runs and ends as interrupted.
  void EndInterrupted();
  // The chain under way, if any.
  Workbench::Chain* Running() { return chain_.get(); }

  Workbench& bench_;
  const FoundModule module_;
  ModuleResult result_;
  bool interrupted_ = false;

 private:
  Workbench::ChainPtr chain_;
  EventLoop::Handle pause_ = 0;
  bool finished_ = false;
};

using TaskFactory = std::function<std::unique_ptr<ModuleTask>(Workbench&, const FoundModule&)>;

// `vet` looks at the modules found before any is worked on; a message it returns ends the run with
// status 2 and nothing sent to a module.
using FoundVet = std::function<std::optional<std::string>(const std::vector<FoundModule>&)>;

struct BatchOptions {
  // The state of a module an interruption kept from being begun.
  WriteState notBegun = WriteState::None;
  FoundVet vet;
  // Text results go out as each module finishes (one line per module, each naming it), not in the
  // targets' order.
  bool printAsDone = false;
};

// Opens the channel, finds the targets and runs a task for each, at most `common.jobs` at once
// (one module's failure does not stop the others), with progress on standard error and a summary.
// Prints the results and returns the exit status: 130 when interrupted, else that of the first
// module (in the targets' order) that did not end well, else 0.
int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, const BatchOptions& options = {});

}  // namespace tovik::cli
