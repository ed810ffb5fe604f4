#pragma once
// Several modules worked on side by side: each module's work is a task that runs its chains one
// after another on its own session; the batch keeps at most `jobs` tasks running, and when asked
// to stop lets each task stop at a safe point and reports what every module holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/Journal.h"
#include "batch/Targets.h"
#include "batch/Workbench.h"

namespace tovik {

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
  // A second module in the address may answer a set or default later than the search listened:
  // waits until the bench has listened long enough after the last one sent, fails the module when
  // another IP answered there (what was read back is then not this module's alone), then runs
  // `then`.
  void AfterLateAnswers(std::function<void()> then);
  // Writes `line`, naming the module, to `journal` (none: nothing to keep); false when it failed.
  bool RecordIn(Journal* journal, JournalLine line);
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

// Runs a task for each module of `results` (those already failed, a target nothing answered for,
// are only reported), at most `jobs` at once; one module's failure does not stop the others.
class Batch {
 public:
  // `notBegun` is the state of a module an interruption kept from being begun.
  Batch(Workbench& bench, std::vector<ModuleResult> results, TaskFactory make, int jobs,
        WriteState notBegun = WriteState::None);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // Called once per module, as it finishes (in the order they finish), with its index in
  // Results().
  std::function<void(std::size_t index)> onFinished;

  // Runs until every module is through. `stopAsked` is asked between events; once it holds, no
  // new set command starts, every running task stops at its safe point and the modules not begun
  // are reported as interrupted. `between` runs after each look (a face's progress).
  void Run(const std::function<bool()>& stopAsked, const std::function<void()>& between = {});
  // The same from within the loop: stops at the next look.
  void Interrupt() { stopAsked_ = true; }

  const std::vector<ModuleResult>& Results() const { return results_; }
  bool Interrupted() const { return interrupted_; }
  // Modules that ended well: no failure, not cut short, and a write read back as asked.
  std::size_t Good() const;
  // Modules a stop cut short or kept from being begun.
  std::size_t InterruptedCount() const;
  // A task's journal failed (ExitStatus::JournalFailed): no module more is begun, and those not
  // begun are reported so.
  bool Halted() const { return halted_; }
  // JournalFailed when halted, Interrupted when stopped, else the gravest status of its modules
  // (see Severity; Differs for a module read back otherwise than asked), Ok when all ended well.
  ExitStatus Overall() const;

 private:
  bool Pump();
  void Report(std::size_t i);

  Workbench& bench_;
  std::vector<ModuleResult> results_;
  TaskFactory make_;
  std::size_t jobs_;
  WriteState notBegun_;
  std::vector<std::unique_ptr<ModuleTask>> tasks_;
  std::vector<std::int64_t> started_;
  std::vector<bool> reported_;
  std::size_t next_ = 0, active_ = 0;
  bool interrupted_ = false, stopAsked_ = false, halted_ = false;
};

}  // namespace tovik
