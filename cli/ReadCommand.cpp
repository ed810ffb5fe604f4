#include "batch/Tasks.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"

namespace tovik::cli {

std::vector<OptionSpec> ModuleCommand::Specs() const {
  return CommonSpecs(true);
}

void ModuleCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  targets_ = ReadTargets(options, common_.serial.has_value());
}

std::vector<OptionSpec> ReadCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({"--csv", false, false});
  return specs;
}

void ReadCommand::Configure(const ParsedOptions& options) {
  ModuleCommand::Configure(options);
  common_.csv = options.Has("--csv");
  if (common_.csv && (common_.json || common_.jsonLines)) {
    throw UsageError("--csv and --json or --json-lines: choose one");
  }
}

std::string ReadCommand::Help() const {
  return "Usage: tovik-cli read (--mac TEXT... | --ip ADDRESS... | --all) [--json | --csv]\n"
         "                      [OPTIONS]\n"
         "       tovik-cli read --serial DEVICE [--baud RATE] [--json | --csv]\n"
         "\n"
         "Reads every parameter of each module, as the window's 读参数 does: work mode, gateway,\n"
         "mask, module IP, destination IP, module port, destination port, DHCP mode, device name,\n"
         "UART settings, MAC address and firmware version. Text output is one block per module,\n"
         "\"field = value\" lines; --json gives an array of objects (format, ip, mac, ok, error,\n"
         "params), --json-lines one object per line; the fields are described in tovik-cli(1).\n"
         "--csv gives one line per module with exactly the columns write --plan takes (mac, then\n"
         "the fields a write stores), so a fleet can go through a spreadsheet and back:\n"
         "  tovik-cli read --all --csv > fleet.csv; (edit); tovik-cli write --plan fleet.csv\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

int ReadCommand::Run() {
  return RunBatch("reading", common_, targets_, [](Workbench& bench, const FoundModule& m) {
    return std::make_unique<ReadTask>(bench, m);
  });
}

}  // namespace tovik::cli
