#include <cstdio>
#include <cstring>

#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"
#include "platform/Escape.h"
#include "platform/System.h"

namespace tovik::cli {

namespace {

// Whether a line typed in answer means yes.
bool SaysYes(std::string answer) {
  while (!answer.empty() && std::strchr(" \t\r\n", answer.back())) answer.pop_back();
  while (!answer.empty() && std::strchr(" \t", answer.front())) answer.erase(0, 1);
  answer = Lower(answer);
  return answer == "y" || answer == "yes" || answer == Text("cli.default.yes_word");
}

// One line per module the default would reach: its address, where it answers, its name.
std::string ModuleLines(Workbench& bench, const std::vector<FoundModule>& modules, int jobs) {
  const auto names = SurveyField(bench, modules, Param::Name, jobs);
  std::string lines;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    lines += "  " + EscapeControls(modules[i].mac) + "  " + modules[i].ip + "  " +
             (names[i] ? EscapeControls(*names[i]) : Text("cli.default.name_unknown")) + "\n";
  }
  return lines;
}

// A factory default loses every setting of a module: over more than one, an operator at a terminal
// is asked first, with the modules listed. Where nobody can answer (a script, a scheduled task),
// only --yes lets it go on. The number of modules is said either way.
std::optional<Message> ConfirmDefaults(Workbench& bench, const std::vector<FoundModule>& modules,
                                       bool yes, const CommonOptions& common) {
  const std::string count = std::to_string(modules.size());
  if (modules.size() > 1 && !yes) {
    if (!OperatorAtTerminal()) return Message("cli.default.nobody_to_ask", {{"count", count}});
    std::fprintf(stderr, "tovik-cli: %s\n%s",
                 Text("cli.default.listing", {{"count", count}}).c_str(),
                 ModuleLines(bench, modules, common.jobs).c_str());
    const auto answer = AskOperator("tovik-cli: " + Text("cli.default.ask", {{"count", count}}));
    if (answer && SaysYes(*answer)) return std::nullopt;
    return Message("cli.outcome.declined");
  }
  if (!common.quiet && !modules.empty()) {
    std::fprintf(stderr, "tovik-cli: %s\n",
                 Text(modules.size() == 1 ? "cli.default.touches_one" : "cli.default.touches",
                      {{"count", count}})
                     .c_str());
    std::fflush(stderr);
  }
  return std::nullopt;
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
  options.confirm = [this](Workbench& bench, const std::vector<FoundModule>& modules) {
    return ConfirmDefaults(bench, modules, yes_, common_);
  };
  return RunBatch(
      "cli.verb.defaults", common_, targets_,
      [this](Workbench& bench, const FoundModule& m) {
        return std::make_unique<DefaultTask>(bench, m, &journal_);
      },
      options);
}

}  // namespace tovik::cli
