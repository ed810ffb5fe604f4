#include "batch/Tasks.h"
#include "cli/BatchView.h"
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

int DefaultCommand::Run() {
  return RunBatch("restoring factory defaults", common_, targets_,
                  [](Workbench& bench, const FoundModule& m) {
                    return std::make_unique<DefaultTask>(bench, m);
                  });
}

}  // namespace tovik::cli
