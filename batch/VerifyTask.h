#pragma once
// A module checked against what a write would ask of it: the module is read, no set command goes
// out, and every field the write stores whose value there is not the one asked is a difference.

#include "batch/Batch.h"
#include "batch/WriteTask.h"

namespace tovik {

class VerifyTask : public ModuleTask {
 public:
  VerifyTask(Workbench& bench, const FoundModule& module, const WriteJob& job);
  void Begin() override;

 private:
  void OnHeld(const Outcome& outcome);

  const WriteJob& job_;
  ModuleValues held_;
};

}  // namespace tovik
