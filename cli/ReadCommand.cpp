/*
 * Holds the option specs, option checks, help text and run step for the read command, and for the
 * ModuleCommand base it builds on. Configure runs the base first, so the common options and
 * targets exist before the CSV flags are added and checked against JSON output. Run hands these to
 * RunBatch, which makes one ReadTask per module.
 */
#include "batch/Tasks.h"
#include "batch/Values.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::vector<OptionSpec> ModuleCommand::Specs() const {
  return CommonSpecs(true);
}

void ModuleCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  // The serial flag lets ReadTargets refuse targets over a serial line and require them otherwise.
  targets_ = ReadTargets(options, common_.serial.has_value());
  writeSharedAddress_ = options.Has(kWriteSharedAddress);
}

std::vector<OptionSpec> ReadCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({"--csv", false, false});
  specs.push_back({"--csv-for", true, false});
  specs.push_back({"--encoding", true, false});
  return specs;
}

void ReadCommand::Configure(const ParsedOptions& options) {
  ModuleCommand::Configure(options);
  // Either option alone turns CSV output on, because --csv-for implies --csv.
  common_.csv = options.Has("--csv") || options.Has("--csv-for");
  if (auto v = options.Get("--csv-for")) {
    // Only excel is accepted, in any case: 'Excel' passes and 'libre' is a usage error.
    if (Lower(*v) != "excel") throw UsageError(Message("cli.option.csv_for", {{"value", *v}}));
    common_.csvExcel = true;
  }
  if (options.Has("--encoding")) {
    // --encoding is refused unless --csv or --csv-for was also given.
    if (!common_.csv) throw UsageError(Message("cli.option.encoding_csv"));
    common_.csvGbk = EncodingOption(options) == PlanEncoding::Gbk;
  }
  if (common_.csv && (common_.json || common_.jsonLines)) {
    throw UsageError(Message("cli.option.csv_or_json"));
  }
}

std::string ReadCommand::Help() const {
  return std::string(Text("cli.help.read")) + "\n\n" + CommonHelp(true) + "\n" + ExitStatusHelp();
}

int ReadCommand::Run() {
  return RunBatch(
      "cli.verb.reading", common_, targets_,
      [](Workbench& bench, const FoundModule& m) { return std::make_unique<ReadTask>(bench, m); });
}

}  // namespace tovik::cli
