#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::string DefaultCommand::Help() const {
  return std::string(Text("cli.help.default")) + "\n\n" + CommonHelp(true) + "\n" +
         ExitStatusHelp();
}

std::vector<OptionSpec> DefaultCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({"--journal", true, false});
  return specs;
}

void DefaultCommand::Configure(const ParsedOptions& options) {
  ModuleCommand::Configure(options);
  journalPath_ = JournalOption(options);
}

int DefaultCommand::Run() {
  // A factory default changes what a module holds as much as a write does: it is recorded alike.
  if (auto failed = StartJournal(journal_, journalPath_, "default")) return *failed;
  return RunBatch("cli.verb.defaults", common_, targets_,
                  [this](Workbench& bench, const FoundModule& m) {
                    return std::make_unique<DefaultTask>(bench, m, &journal_);
                  });
}

}  // namespace tovik::cli
