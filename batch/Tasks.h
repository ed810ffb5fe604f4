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
// it and its read-back run to their end.
class DefaultTask : public ModuleTask {
 public:
  using ModuleTask::ModuleTask;
  void Begin() override {
    // Over UDP the module is read first, as picking it in the window does.
    if (module_.index < 0) {
      Restore();
      return;
    }
    Step([this](auto done) { return bench_.StartReadAll(module_, values_, std::move(done)); },
         [this](const Outcome& outcome) {
           result_.outcome = outcome;
           if (!outcome.Ok() || interrupted_) return End();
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
    restoring_ = true;
    Step([this](auto done) { return bench_.StartDefault(module_, values_, std::move(done)); },
         [this](const Outcome& outcome) {
           result_.outcome = outcome;
           if (outcome.Ok()) result_.values = values_;
           End();
         });
  }
  ModuleValues values_;
  bool restoring_ = false;
};

}  // namespace tovik
