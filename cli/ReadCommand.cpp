#include "cli/Commands.h"

namespace tovik::cli {

std::vector<OptionSpec> ModuleCommand::Specs() const {
  return CommonSpecs(true);
}

void ModuleCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  targets_ = ReadTargets(options, common_.serial.has_value());
}

std::string ReadCommand::Help() const {
  return "Usage: tovik-cli read (--mac TEXT... | --ip ADDRESS... | --all) [--json] [OPTIONS]\n"
         "       tovik-cli read --serial DEVICE [--baud RATE] [--json]\n"
         "\n"
         "Reads every parameter of each module, as the window's 读参数 does: work mode, gateway,\n"
         "mask, module IP, destination IP, module port, destination port, DHCP mode, device name,\n"
         "UART settings, MAC address and firmware version. Text output is one block per module,\n"
         "\"key = value\" lines; --json gives an array of objects (ip, mac, ok, error, params).\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

int ReadCommand::Run() {
  return RunOnModules("reading", common_, targets_, [](Workbench& bench, const FoundModule& m) {
    ModuleResult r;
    ModuleValues values;
    r.outcome = bench.ReadAll(m, values);
    if (r.outcome.Ok()) r.params = Format(values);
    return r;
  });
}

}  // namespace tovik::cli
