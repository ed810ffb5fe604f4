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

std::string ReadCommand::Help() const {
  return "Usage: tovik-cli read (--mac TEXT... | --ip ADDRESS... | --all) [--json] [OPTIONS]\n"
         "       tovik-cli read --serial DEVICE [--baud RATE] [--json]\n"
         "\n"
         "Reads every parameter of each module, as the window's 读参数 does: work mode, gateway,\n"
         "mask, module IP, destination IP, module port, destination port, DHCP mode, device name,\n"
         "UART settings, MAC address and firmware version. Text output is one block per module,\n"
         "\"field = value\" lines; --json gives an array of objects (format, ip, mac, ok, error,\n"
         "params), --json-lines one object per line; the fields are described in tovik-cli(1).\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

int ReadCommand::Run() {
  return RunBatch("reading", common_, targets_, [](Workbench& bench, const FoundModule& m) {
    return std::make_unique<ReadTask>(bench, m);
  });
}

}  // namespace tovik::cli
