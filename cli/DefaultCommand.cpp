#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::string DefaultCommand::Help() const {
  return std::string(Text("cli.help.default")) + "\n\n" + CommonHelp(true) +
         Text("cli.help.write_shared_address") + "\n\n" + ExitStatusHelp();
}

std::vector<OptionSpec> DefaultCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({kWriteSharedAddress, false, false});
  return specs;
}

int DefaultCommand::Run() {
  BatchOptions options;
  options.sets = true;
  options.writeSharedAddress = writeSharedAddress_;
  return RunBatch(
      "cli.verb.defaults", common_, targets_,
      [](Workbench& bench, const FoundModule& m) {
        return std::make_unique<DefaultTask>(bench, m);
      },
      options);
}

}  // namespace tovik::cli
