#include "batch/VerifyTask.h"

namespace tovik {

VerifyTask::VerifyTask(Workbench& bench, const FoundModule& module, const WriteJob& job)
    : ModuleTask(bench, module), job_(job) {}

void VerifyTask::Begin() {
  Step([this](auto done) { return bench_.StartReadAll(module_, held_, std::move(done)); },
       [this](const Outcome& outcome) { OnHeld(outcome); });
}

void VerifyTask::OnHeld(const Outcome& outcome) {
  result_.outcome = outcome;
  if (!outcome.Ok()) return End();
  // The comparison is the dry run's: the fields a write would set are the fields that differ.
  const ModuleValues asked = Asked(held_, job_.For(module_));
  result_.state = WriteState::Verified;
  result_.held = held_;
  result_.asked = asked;
  result_.values = held_;
  result_.changes = Changed(held_, asked);
  result_.differences = Compare(Format(asked), Format(held_));
  End();
}

}  // namespace tovik
