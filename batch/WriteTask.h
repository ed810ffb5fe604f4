#pragma once
// A write on one module: read it, set each field that differs by its own set command with the
// module's pause after each (or the one-key chain with --all-fields), read back and judge the
// fields asked; a field not asked that changed meanwhile (another PC) is a notice. Each step is in
// the journal before its frame goes out: when the journal cannot take it, the frame stays unsent.

#include <set>
#include <vector>

#include "batch/AddressChecks.h"
#include "batch/Batch.h"
#include "batch/Journal.h"
#include "batch/Plan.h"

namespace tovik {

// What one write asks of the modules: shared values, a plan's values per module, the fields
// chosen, and how to write.
struct WriteJob {
  Settings shared;
  std::vector<PlanRow> plan;
  std::set<Param> fields;  // the fields that may be written
  bool dryRun = false;
  bool allFields = false;
  Journal* journal = nullptr;  // where each module's write is recorded; none for a dry run
  // What the run knows of the segment's addresses, against which a module IP is checked (null: a
  // serial line, or the operator lets segment conflicts through): what every module found holds is
  // in it before the first module is begun, and each module adds what it is given.
  SegmentAddresses* segment = nullptr;
  Settings For(const FoundModule& module) const;
};

class WriteTask : public ModuleTask {
 public:
  WriteTask(Workbench& bench, const FoundModule& module, const WriteJob& job);
  void Begin() override;
  void Interrupt() override;

 private:
  void OnHeld(const Outcome& outcome);
  // The address checks, then the sets (or the dry run's report).
  void CheckThenSet();
  // Why the module's new address must not be set, if it must not.
  std::optional<Message> AddressRefusal();
  void StartSets();
  void SetNext();
  // The sets are over (all sent, one failed, or interrupted): read back.
  void SetsOver(const Outcome& failure);
  static const std::vector<Param>& AllOneKey();
  // The journal's record of this module, when the write keeps one; false when it failed.
  bool Record(JournalLine line);
  void RecordOutcome();
  // The journal failed: nothing more goes to the module, and the report says what went out.
  void StopUnrecorded();
  // What happened to each field, from what was sent and refused and, when read back, `after_`.
  void Judge(bool readBack);

  const WriteJob& job_;
  ModuleValues held_, asked_, after_;
  std::vector<Param> pending_;
  std::set<Param> judged_, sent_, refused_;
  bool writing_ = false;
};

}  // namespace tovik
