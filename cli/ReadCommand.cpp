#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/ParamOptions.h"

namespace tovik::cli {

std::vector<OptionSpec> ModuleCommand::Specs() const {
  return CommonSpecs(true);
}

void ModuleCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  targets_ = ReadTargets(options, common_.serial.has_value());
}

std::string ReadCommand::Help() const {
  return "Usage: tovik-cli read (--mac TEXT... | --ip ADDRESS... | --all) [--json] [OPTIONS]\n"
         "       tovik-cli read --serial DEVICE [--baud RATE] [--json]\n"
         "\n" +
         Wrapped("Reads every parameter of each module, as the window's 读参数 does: " +
                     ParamDescriptions() +
                     ". Text output is one block per module, \"field = value\" lines; --json "
                     "gives an array of objects (format, ip, mac, ok, error, params), "
                     "--json-lines one object per line; the fields are described in "
                     "tovik-cli(1).",
                 0, 0) +
         "\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

namespace {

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

}  // namespace

int ReadCommand::Run() {
  return RunBatch("reading", common_, targets_, [](Workbench& bench, const FoundModule& m) {
    return std::make_unique<ReadTask>(bench, m);
  });
}

}  // namespace tovik::cli
