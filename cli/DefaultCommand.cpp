#include "cli/Batch.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::string DefaultCommand::Help() const {
  return "Usage: tovik-cli default (--mac TEXT... | --ip ADDRESS... | --all) [--json] [OPTIONS]\n"
         "       tovik-cli default --serial DEVICE [--baud RATE] [--json]\n"
         "\n"
         "Returns each module to its factory defaults with the window's 出厂设置, waits for the\n"
         "read-back the window starts after it (about six seconds) and prints what the module "
         "then\n"
         "holds, like read. Over UDP the module is selected first, which reads it once before.\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

namespace {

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

}  // namespace

int DefaultCommand::Run() {
  return RunBatch("restoring factory defaults", common_, targets_,
                  [](Workbench& bench, const FoundModule& m) {
                    return std::make_unique<DefaultTask>(bench, m);
                  });
}

}  // namespace tovik::cli
