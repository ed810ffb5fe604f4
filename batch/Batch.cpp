/*
 * Runs one task per module on a shared event loop, at most `jobs_` at a time, and turns each
 * task's result into the batch's record for that module. Run asks for a stop between events and
 * calls Pump, which passes a stop to the running tasks, takes in the tasks that finished and
 * starts or reports the next modules. A task starts chains through Step and pauses through
 * PauseThen, and ends exactly once through End. `finished_` guards End against a second call, and
 * onFinished tells the owner that the task is over.
 */
#include "batch/Batch.h"
#include "platform/Texts.h"

#include <algorithm>

namespace tovik {

ModuleTask::ModuleTask(Workbench& bench, const FoundModule& module)
    : bench_(bench), module_(module) {
  result_.module = module;
}

void ModuleTask::Interrupt() {
  interrupted_ = true;
  EndInterrupted();
}

void ModuleTask::Step(const Starter& start, std::function<void(const Outcome&)> then) {
  // `chain_` owns the running chain. Moving it out before `then` runs lets `then` start the next
  // chain into `chain_` without destroying the one whose handler is still executing.
  chain_ = start([this, then = std::move(then)](const Outcome& outcome) {
    auto ending = std::move(chain_);  // goes when this handler returns
    then(outcome);
  });
}

void ModuleTask::PauseThen(int ms, std::function<void()> then) {
  pause_ = bench_.Loop().After(ms, [this, then = std::move(then)] {
    // Cleared before `then` runs, so that End does not cancel a timer that has already fired, and
    // `then` may set a new pause.
    pause_ = 0;
    then();
  });
}

void ModuleTask::End() {
  if (finished_) return;
  finished_ = true;
  // A pending pause is cancelled so that no callback of the task runs after it has finished.
  if (pause_) bench_.Loop().Cancel(pause_);
  pause_ = 0;
  if (onFinished) onFinished();
}

void ModuleTask::AfterLateAnswers(std::function<void()> then) {
  PauseThen(bench_.UntilLateAnswersHeard(module_), [this, then = std::move(then)] {
    if (auto shared = bench_.LateSharer(module_);
        shared && result_.outcome.status != ExitStatus::SharedAddress) {
      result_.outcome = *shared;
      result_.values.reset();
      result_.differences.clear();
      for (auto& field : result_.fields) field.module.clear();
      result_.wrote = false;
    }
    then();
  });
}

bool ModuleTask::RecordIn(Journal* journal, JournalLine line) {
  // No journal means nothing needs to be kept, so the write counts as having worked.
  if (!journal) return true;
  return journal->Write(line.Text("ip", module_.ip).Text("mac", module_.mac));
}

void ModuleTask::EndInterrupted() {
  if (finished_) return;
  // Resetting the chain abandons the exchange that is under way before the outcome is overwritten.
  chain_.reset();
  result_.outcome = {ExitStatus::Interrupted, Message("cli.outcome.interrupted")};
  result_.interrupted = true;
  End();
}

Batch::Batch(Workbench& bench, std::vector<ModuleResult> results, TaskFactory make, int jobs,
             WriteState notBegun)
    : bench_(bench),
      results_(std::move(results)),
      make_(std::move(make)),
      jobs_(static_cast<std::size_t>(std::max(jobs, 1))),
      notBegun_(notBegun),
      tasks_(results_.size()),
      started_(results_.size(), 0),
      reported_(results_.size(), false) {}

Batch::~Batch() = default;

void Batch::Report(std::size_t i) {
  reported_[i] = true;
  if (onFinished) onFinished(i);
}

// Everything the batch does between events: pass on a stop, take in finished tasks, start the
// next modules. Returns whether every module is through.
bool Batch::Pump() {
  // The stop is passed on only once. After that, `interrupted_` also drives the start loop below.
  if (!interrupted_ && stopAsked_) {
    interrupted_ = true;
    for (auto& task : tasks_) {
      if (task && !task->Finished()) task->Interrupt();
    }
  }
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i] && tasks_[i]->Finished() && !reported_[i]) {
      --active_;
      // The task's result replaces the whole record, so the batch's own module and shared-address
      // facts are saved first and put back afterwards.
      const FoundModule module = results_[i].module;
      auto shared = std::move(results_[i].sharedAddressIps);
      const std::size_t sharedCount = results_[i].sharedAddressCount;
      results_[i] = tasks_[i]->Result();
      results_[i].module = module;
      results_[i].sharedAddressIps = std::move(shared);
      results_[i].sharedAddressCount = sharedCount;
      results_[i].seconds = static_cast<double>(bench_.Loop().NowMs() - started_[i]) / 1000.0;
      // Without its record no module more is begun.
      if (results_[i].outcome.status == ExitStatus::JournalFailed) halted_ = true;
      Report(i);
    }
  }
  // Once the batch is interrupted or halted, the `jobs_` limit is ignored, so every remaining
  // module is reported in this pass without being started.
  while (next_ < results_.size() && (active_ < jobs_ || interrupted_ || halted_)) {
    const std::size_t i = next_++;
    // A module that failed before the run (for example, one nothing answered for) has no task and
    // is reported as it stands.
    if (!results_[i].outcome.Ok()) {
      Report(i);
      continue;
    }
    if (halted_) {
      results_[i].outcome = {ExitStatus::JournalFailed, Message("cli.outcome.journal_before")};
      results_[i].state = notBegun_;
      Report(i);
      continue;
    }
    if (interrupted_) {
      results_[i].outcome = {ExitStatus::Interrupted, Message("cli.outcome.interrupted_before")};
      results_[i].state = notBegun_;
      results_[i].interrupted = true;
      Report(i);
      continue;
    }
    tasks_[i] = make_(bench_, results_[i].module);
    started_[i] = bench_.Loop().NowMs();
    ++active_;
    tasks_[i]->Begin();
  }
  // The run is done only when every module has been taken from the queue and no task is still
  // running.
  return next_ == results_.size() && active_ == 0;
}

void Batch::Run(const std::function<bool()>& stopAsked, const std::function<void()>& between) {
  bench_.RunUntil([&] {
    // `stopAsked_` stays set once set, so a stop that is asked even once holds for the rest of the
    // run.
    if (stopAsked && stopAsked()) stopAsked_ = true;
    const bool done = Pump();
    if (between) between();
    return done;
  });
}

std::size_t Batch::Good() const {
  return static_cast<std::size_t>(std::count_if(
      results_.begin(), results_.end(),
      [](const auto& r) { return r.outcome.Ok() && r.differences.empty() && !r.interrupted; }));
}

std::size_t Batch::InterruptedCount() const {
  return static_cast<std::size_t>(
      std::count_if(results_.begin(), results_.end(), [](const auto& r) { return r.interrupted; }));
}

ExitStatus Batch::Overall() const {
  if (halted_) return ExitStatus::JournalFailed;
  if (interrupted_) return ExitStatus::Interrupted;
  ExitStatus worst = ExitStatus::Ok;
  for (const auto& r : results_) {
    ExitStatus status = r.outcome.status;
    // Interrupted modules are left out because `interrupted_` already decides the whole. For
    // example, Ok, Ok with differences, and NoModule give NoModule, since Severity 4 is greater
    // than 1.
    if (status == ExitStatus::Interrupted) continue;
    if (r.outcome.Ok() && !r.differences.empty()) status = ExitStatus::Differs;
    if (Severity(status) > Severity(worst)) worst = status;
  }
  return worst;
}

}  // namespace tovik
