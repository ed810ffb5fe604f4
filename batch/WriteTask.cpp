#include "batch/WriteTask.h"

namespace tovik {

Settings WriteJob::For(const FoundModule& module) const {
  Settings settings = shared;
  if (const PlanRow* row = RowFor(plan, module.mac, module.ip)) settings.Overlay(row->settings);
  settings.Filter([this](Param p) { return fields.count(p) != 0; });
  return settings;
}

WriteTask::WriteTask(Workbench& bench, const FoundModule& module, const WriteJob& job)
    : ModuleTask(bench, module), job_(job) {
  result_.state = WriteState::Untouched;
}

void WriteTask::Begin() {
  Step([this](auto done) { return bench_.StartReadAll(module_, held_, std::move(done)); },
       [this](const Outcome& outcome) { OnHeld(outcome); });
}

void WriteTask::Interrupt() {
  interrupted_ = true;
  // A module that has had a set command is read back, so that the report says what it holds;
  // one that has had none is left as it was.
  if (!writing_) {
    EndInterrupted();
  } else if (job_.allFields && Running()) {
    Workbench::StopBeforeNextSet(*Running());
  }
}

void WriteTask::OnHeld(const Outcome& outcome) {
  result_.outcome = outcome;
  if (!outcome.Ok()) return End();
  asked_ = Asked(held_, job_.For(module_));
  result_.held = held_;
  result_.asked = asked_;
  result_.changes = Changed(held_, asked_);
  pending_ = result_.changes;
  // Every value is checked before the first set, so a value that cannot be sent leaves the module
  // as it was.
  const auto& toSend = job_.allFields ? AllOneKey() : pending_;
  for (Param p : toSend) {
    std::string why;
    if (!ArgumentOf(p, asked_, why)) {
      result_.outcome = {ExitStatus::NotAnswering, why};
      return End();
    }
  }
  if (job_.dryRun) {
    // What the module holds goes along, so that a script sees the whole module beside the changes.
    result_.state = WriteState::DryRun;
    result_.values = held_;
    return End();
  }
  if (pending_.empty() && !job_.allFields) {
    result_.state = WriteState::Unchanged;
    result_.values = held_;
    return End();
  }
  // The module's last answer may come more than once; the first set goes at the module's pace
  // after it, so that a late repeat is not taken for the set's answer.
  PauseThen(kSettleMs, [this] { StartSets(); });
}

void WriteTask::StartSets() {
  writing_ = true;
  if (job_.allFields) {
    pending_ = AllOneKey();
    Step(
        [this](auto done) {
          return bench_.StartWriteAll(module_, asked_, std::move(done), &result_.set);
        },
        [this](const Outcome& outcome) {
          if (result_.set == AllOneKey()) pending_.clear();
          SetsOver(outcome);
        });
    return;
  }
  SetNext();
}

void WriteTask::SetNext() {
  if (pending_.empty() || interrupted_) return SetsOver({});
  const Param param = pending_.front();
  pending_.erase(pending_.begin());
  Step(
      [this, param](auto done) { return bench_.StartSet(module_, param, asked_, std::move(done)); },
      [this, param](const Outcome& outcome) {
        if (!outcome.Ok()) return SetsOver(outcome);
        result_.set.push_back(param);
        // The module needs a moment to store one parameter before it takes the next.
        PauseThen(300, [this] { SetNext(); });
      });
}

void WriteTask::SetsOver(const Outcome& failure) {
  Step([this](auto done) { return bench_.StartReadAll(module_, after_, std::move(done)); },
       [this, failure](const Outcome& outcome) {
         result_.outcome = failure.Ok() ? outcome : failure;
         if (outcome.Ok()) {
           result_.values = after_;
           result_.wrote = true;
           result_.differences = Compare(Format(asked_), Format(after_));
         }
         bool complete = failure.Ok() && pending_.empty() && outcome.Ok();
         // An acknowledgement may have been lost, or been another program's: what the module
         // holds, read back, is the report. A module that holds every value asked was written,
         // whatever its answers said on the way.
         if (!complete && outcome.Ok() && !interrupted_ && result_.differences.empty()) {
           complete = true;
           result_.outcome = {};
           result_.set = job_.allFields ? AllOneKey() : result_.changes;
         }
         result_.state = complete              ? WriteState::Written
                         : result_.set.empty() ? WriteState::Untouched
                                               : WriteState::Partly;
         // An interrupted module is reported by what it holds, not by what it was asked.
         if (!complete && interrupted_) {
           result_.differences.clear();
           result_.wrote = false;
         }
         End();
       });
}

const std::vector<Param>& WriteTask::AllOneKey() {
  static const std::vector<Param> all = [] {
    std::vector<Param> params;
    for (const auto& row : Catalogue()) {
      if (row.oneKey) params.push_back(row.id);
    }
    return params;
  }();
  return all;
}

}  // namespace tovik
