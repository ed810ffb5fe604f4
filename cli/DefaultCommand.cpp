#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

namespace {

// Whether a line typed in answer means yes.
bool SaysYes(std::string answer) {
  while (!answer.empty() && std::strchr(" \t\r\n", answer.back())) answer.pop_back();
  while (!answer.empty() && std::strchr(" \t", answer.front())) answer.erase(0, 1);
  answer = Lower(answer);
  return answer == "y" || answer == "yes" || answer == Text("cli.default.yes_word");
}

// A factory default loses every setting of a module: over more than one, an operator at a terminal
// is asked first. A script (standard input no terminal) or --yes goes on; either way the number of
// modules is said.
bool ConfirmDefaults(std::size_t modules, bool yes, bool quiet) {
  const std::string count = std::to_string(modules);
  if (modules > 1 && !yes && isatty(STDIN_FILENO) == 1) {
    std::fprintf(stderr, "tovik-cli: %s ", Text("cli.default.ask", {{"count", count}}).c_str());
    std::fflush(stderr);
    char line[256];
    const bool answered = std::fgets(line, sizeof line, stdin) != nullptr;
    if (!answered) std::fputs("\n", stderr);
    return answered && SaysYes(line);
  }
  if (!quiet && modules > 0) {
    std::fprintf(
        stderr, "tovik-cli: %s\n",
        Text(modules == 1 ? "cli.default.touches_one" : "cli.default.touches", {{"count", count}})
            .c_str());
    std::fflush(stderr);
  }
  return true;
}

}  // namespace

std::string DefaultCommand::Help() const {
  return std::string(Text("cli.help.default")) + "\n\n" + CommonHelp(true) +
         Text("cli.help.write_shared_address") + "\n\n" + ExitStatusHelp();
}

std::vector<OptionSpec> DefaultCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({kWriteSharedAddress, false, false});
  specs.push_back({"--journal", true, false});
  specs.push_back({"--yes", false, false});
  return specs;
}

void DefaultCommand::Configure(const ParsedOptions& options) {
  ModuleCommand::Configure(options);
  journalPath_ = JournalOption(options);
  yes_ = options.Has("--yes");
}

int DefaultCommand::Run() {
  // A factory default changes what a module holds as much as a write does: it is recorded alike.
  if (auto failed = StartJournal(journal_, journalPath_, "default")) return *failed;
  BatchOptions options;
  options.sets = true;
  options.writeSharedAddress = writeSharedAddress_;
  options.confirm = [this](std::size_t modules) {
    return ConfirmDefaults(modules, yes_, common_.quiet);
  };
  return RunBatch(
      "cli.verb.defaults", common_, targets_,
      [this](Workbench& bench, const FoundModule& m) {
        return std::make_unique<DefaultTask>(bench, m, &journal_);
      },
      options);
}

}  // namespace tovik::cli
