/*
 * Implements the verify command on top of the write command's option handling: the same values,
 * plan and field filters, plus --csv. It runs a batch of VerifyTasks over the configured job_.
 * Before any module is worked on, the vet hook stops the batch when PlanAmbiguity finds the plan
 * ambiguous for the modules found.
 */
#include "batch/PlanChecks.h"
#include "batch/VerifyTask.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"
#include "cli/ParamOptions.h"
#include "platform/Texts.h"

namespace tovik::cli {

std::string VerifyCommand::Help() const {
  return Text("cli.help.verify", {{"value_options", ParamOptionsHelp()}}) + "\n\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

std::vector<OptionSpec> VerifyCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({"--config", true, false});
  for (auto& spec : ParamOptionSpecs()) specs.push_back(std::move(spec));
  for (const char* name : {"--plan", "--encoding", "--only", "--except"}) {
    specs.push_back({name, true, false});
  }
  specs.push_back({"--csv", false, false});
  return specs;
}

void VerifyCommand::Configure(const ParsedOptions& options) {
  // The values, the fields and the targets are taken exactly as a write takes them.
  WriteCommand::Configure(options);
  // This is set after WriteCommand::Configure, so this command's own --csv decides CSV output.
  common_.csv = options.Has("--csv");
  if (common_.csv && (common_.json || common_.jsonLines)) {
    throw UsageError(Message("cli.option.csv_or_json"));
  }
}

int VerifyCommand::Run() {
  BatchOptions options;
  // The found modules are reduced to ip and mac; any reason PlanAmbiguity gives is returned with a
  // '--plan' prefix, and nullopt lets the batch go on.
  options.vet = [this](const std::vector<FoundModule>& found) -> std::optional<std::string> {
    std::vector<SeenModule> seen;
    for (const auto& m : found) seen.push_back({m.ip, m.mac});
    if (auto why = PlanAmbiguity(job_.plan, seen)) return "--plan " + Text(*why);
    return std::nullopt;
  };
  options.csvDifferences = true;
  return RunBatch(
      "cli.verb.verifying", common_, targets_,
      [this](Workbench& bench, const FoundModule& m) {
        return std::make_unique<VerifyTask>(bench, m, job_);
      },
      options);
}

}  // namespace tovik::cli
