#include "cli/Commands.h"

namespace tovik::cli {

std::string WriteCommand::Help() const {
  return "Usage: tovik-cli write (--mac TEXT... | --ip ADDRESS... | --all) [VALUES] [OPTIONS]\n"
         "       tovik-cli write --serial DEVICE [--baud RATE] [VALUES]\n"
         "\n"
         "For each module: reads all its parameters, puts the values of the configuration file "
         "and\n"
         "then those of the options into the fields (any other field keeps what the module "
         "holds),\n"
         "writes the ten parameters with the window's 一键写入, reads the module back and "
         "compares.\n"
         "Prints \"no difference\", or one line per field the module holds differently from what\n"
         "was asked (status 1). --json adds the read-back parameters.\n"
         "\n"
         "Values:\n"
         "  --config FILE       a CFG.ini as the window saves it ([CFG], keys Model, GateWay, "
         "Mask,\n"
         "                      IP, DIP, Port, DPort, BaudRate, DataBit, StopBit, Parity); only "
         "the\n"
         "                      keys present are used; MAC is not written by the one-key write\n"
         "  --model MODE        TCP_Server, TCP_Client, UDP or UDP_Server\n"
         "  --gateway ADDRESS   gateway IPv4 address\n"
         "  --mask ADDRESS      subnet mask\n"
         "  --module-ip ADDRESS the module's own IPv4 address\n"
         "  --dip ADDRESS       destination IPv4 address\n"
         "  --port N            module port, 0-65535\n"
         "  --dport N           destination port, 0-65535\n"
         "  --dhcp on|off       DHCP mode\n"
         "  --name TEXT         device name, at most 15 bytes in CP936 (a Chinese character takes "
         "2)\n"
         "  --uart B,D,S,P      UART: baud (110 ... 460800), data bits (8 or 9), stop bits (0.5, "
         "1,\n"
         "                      1.5 or 2), parity (None, Odd or Even); e.g. 115200,8,1,None\n"
         "Over --serial, a new baud rate moves the PC's port to it as well.\n"
         "\n" +
         CommonHelp(true) + "\n" + ExitStatusHelp();
}

std::vector<OptionSpec> WriteCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  for (const char* name : {"--config", "--model", "--gateway", "--mask", "--module-ip", "--dip",
                           "--port", "--dport", "--dhcp", "--name", "--uart"}) {
    specs.push_back({name, true, false});
  }
  return specs;
}

void WriteCommand::Configure(const ParsedOptions& options) {
  ModuleCommand::Configure(options);
  if (auto path = options.Get("--config")) settings_ = ReadConfigFile(*path);
  Settings given;
  if (auto v = options.Get("--model")) given.model = CheckModel("--model", *v);
  if (auto v = options.Get("--gateway")) given.gateway = CheckIPv4("--gateway", *v);
  if (auto v = options.Get("--mask")) given.mask = CheckIPv4("--mask", *v);
  if (auto v = options.Get("--module-ip")) given.moduleIp = CheckIPv4("--module-ip", *v);
  if (auto v = options.Get("--dip")) given.dip = CheckIPv4("--dip", *v);
  if (auto v = options.Get("--port")) {
    given.port = std::to_string(CheckNumber("--port", *v, 0, 65535));
  }
  if (auto v = options.Get("--dport")) {
    given.dport = std::to_string(CheckNumber("--dport", *v, 0, 65535));
  }
  if (auto v = options.Get("--dhcp")) given.dhcp = CheckDhcp("--dhcp", *v);
  if (auto v = options.Get("--name")) given.name = CheckName("--name", *v);
  if (auto v = options.Get("--uart")) {
    const UartSetting uart = CheckUart("--uart", *v);
    given.baud = uart.baud;
    given.dataBits = uart.dataBits;
    given.stopIndex = uart.stopIndex;
    given.parityIndex = uart.parityIndex;
  }
  settings_.Overlay(given);
  if (settings_.Empty()) {
    throw UsageError("nothing to write: give --config FILE or values such as --gateway");
  }
}

int WriteCommand::Run() {
  return RunOnModules("writing", common_, targets_, [this](Workbench& bench, const FoundModule& m) {
    ModuleResult r;
    ModuleValues held;
    r.outcome = bench.ReadAll(m, held);
    if (!r.outcome.Ok()) return r;
    const ModuleValues asked = Asked(held, settings_);
    r.outcome = bench.WriteAll(m, asked);
    if (!r.outcome.Ok()) return r;
    ModuleValues after;
    r.outcome = bench.ReadAll(m, after);
    if (!r.outcome.Ok()) return r;
    r.wrote = true;
    r.params = Format(after);
    r.differences = Compare(Format(asked), *r.params);
    return r;
  });
}

}  // namespace tovik::cli
