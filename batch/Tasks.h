#pragma once
// The tasks a batch runs besides a write: a read of every parameter, and a factory default with the
// module read back.

#include "batch/Batch.h"

namespace tovik {

class ReadTask : public ModuleTask {
 public:
  using ModuleTask::ModuleTask;
  void Begin() override {
    Step([this](auto done) { return bench_.StartReadAll(module_, values_, std::move(done)); },
         [this](const Outcome& outcome) {
           result_.outcome = outcome;
           if (outcome.Ok()) result_.values = values_;
           End();
         });
  }

 private:
  ModuleValues values_;
};

// Over UDP the module is read first, as picking it in the window does; once the default is sent,
// it and its read-back run to their end. With a journal, what the module held, the default and how
// it ended are recorded, the default before its frame goes out (without the record it stays
// unsent).
class DefaultTask : public ModuleTask {
 public:
  DefaultTask(Workbench& bench, const FoundModule& module, Journal* journal = nullptr)
      : ModuleTask(bench, module), journal_(journal) {}
  void Begin() override {
    if (module_.index < 0) {
      Restore();
      return;
    }
    Step([this](auto done) { return bench_.StartReadAll(module_, values_, std::move(done)); },
         [this](const Outcome& outcome) {
           result_.outcome = outcome;
           if (!outcome.Ok() || interrupted_) return End();
           if (!RecordIn(journal_, JournalLine("before").Raw("values", JournalValues(values_)))) {
             return Unrecorded();
           }
           PauseThen(kSettleMs, [this] { Restore(); });
         });
  }
  // Once the default is sent, it and its read-back run to their end.
  void Interrupt() override {
    interrupted_ = true;
    if (!restoring_) EndInterrupted();
  }

 private:
  void Restore() {
    if (!RecordIn(journal_, JournalLine("default"))) return Unrecorded();
    restoring_ = true;
    Step([this](auto done) { return bench_.StartDefault(module_, values_, std::move(done)); },
         [this](const Outcome& outcome) {
           result_.outcome = outcome;
           if (outcome.Ok()) result_.values = values_;
           AfterLateAnswers([this] { RecordOutcome(); });
         });
  }
  void RecordOutcome() {
    const Outcome& outcome = result_.outcome;
    JournalLine line("outcome");
    line.Text("state", outcome.Ok() ? "defaults restored" : "failed");
    if (outcome.Ok()) {
      line.Raw("values", JournalValues(values_));
    } else {
      line.Text("message", outcome.ForJson());
    }
    if (!RecordIn(journal_, std::move(line)) && result_.outcome.Ok()) {
      result_.outcome = {ExitStatus::JournalFailed, journal_->Failure()};
    }
    End();
  }
  void Unrecorded() {
    result_.outcome = {ExitStatus::JournalFailed, journal_->Failure()};
    End();
  }
  Journal* journal_;
  ModuleValues values_;
  bool restoring_ = false;
};

}  // namespace tovik
