#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::string DefaultCommand::Help() const {
  return std::string(Text("cli.help.default")) + "\n\n" + CommonHelp(true) + "\n" +
         ExitStatusHelp();
}

int DefaultCommand::Run() {
  return RunBatch("cli.verb.defaults", common_, targets_,
                  [](Workbench& bench, const FoundModule& m) {
                    return std::make_unique<DefaultTask>(bench, m);
                  });
}

}  // namespace tovik::cli
