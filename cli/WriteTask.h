#pragma once
// A write on one module: read it, set each field that differs by its own set command with the
// module's pause after each (or the one-key chain with --all-fields), read back and compare.

#include <vector>

#include "cli/Batch.h"
#include "cli/Commands.h"

namespace tovik::cli {

class WriteTask : public ModuleTask {
 public:
  WriteTask(Workbench& bench, const FoundModule& module, const WriteCommand::Job& job);
  void Begin() override;
  void Interrupt() override;

 private:
  void OnHeld(const Outcome& outcome);
  void StartSets();
  void SetNext();
  // The sets are over (all sent, one failed, or interrupted): read back.
  void SetsOver(const Outcome& failure);
  static const std::vector<Param>& AllOneKey();
  // The journal's record of this module, when the write keeps one.
  void Record(JournalLine line);
  void RecordOutcome();

  const WriteCommand::Job& job_;
  ModuleValues held_, asked_, after_;
  std::vector<Param> pending_;
  bool writing_ = false;
};

}  // namespace tovik::cli
