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
  return RunOnModules("restoring factory defaults", common_, targets_,
                      [](Workbench& bench, const FoundModule& m) {
                        ModuleResult r;
                        ModuleValues values;
                        // Over UDP the module is read first, as picking it in the window does.
                        if (m.index >= 0) r.outcome = bench.ReadAll(m, values);
                        if (r.outcome.Ok()) r.outcome = bench.Default(m, values);
                        if (r.outcome.Ok()) r.params = Format(values);
                        return r;
                      });
}

}  // namespace tovik::cli
