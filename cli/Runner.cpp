#include "cli/Runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "batch/Escape.h"
#include "platform/TermiosSerialDevice.h"

namespace tovik::cli {

namespace {

void Progress(const std::string& text) {
  std::fprintf(stderr, "tovik-cli: %s\n", text.c_str());
  std::fflush(stderr);
}

Workbench::Hooks TerminalHooks(bool verbose) {
  Workbench::Hooks hooks;
  hooks.note = [](const std::string& text) {
    std::fprintf(stderr, "tovik-cli: %s\n", EscapeControls(text).c_str());
  };
  if (verbose) {
    hooks.trace = [](const std::string& who, const std::string& step) {
      std::fprintf(stderr, "tovik-cli: |%s %s\n",
                   who.empty() ? "" : (" " + EscapeControls(who) + ":").c_str(),
                   EscapeControls(step).c_str());
    };
  }
  hooks.serialDevice = [] { return std::make_unique<TermiosSerialDevice>(); };
  return hooks;
}

}  // namespace

CliBench::CliBench(int timeoutMs, bool verbose)
    : bench_(
          loop_,
          [this](const std::function<bool()>& done, int waitMs) {
            // A few ms at most per turn: `done` may watch a signal, which raises no event.
            const std::int64_t end = loop_.NowMs() + waitMs;
            while (!done()) {
              const std::int64_t left = end - loop_.NowMs();
              if (left <= 0) break;
              loop_.RunOnce(static_cast<int>(std::min<std::int64_t>(left, 5)));
            }
            return done();
          },
          dialogs_, timeoutMs, TerminalHooks(verbose)) {}

// The module as text output names it; its address is the module's own bytes, shown escaped.
std::string Who(const ModuleResult& r, const std::string& serialDevice) {
  if (r.module.index < 0 && !serialDevice.empty()) return "serial " + EscapeControls(serialDevice);
  if (r.module.ip.empty()) return EscapeControls(r.module.mac);
  if (r.module.mac.empty()) return r.module.ip;
  return r.module.ip + " " + EscapeControls(r.module.mac);
}

std::vector<OptionSpec> CommonSpecs(bool withTargets) {
  std::vector<OptionSpec> specs = {
      {"--help", false, false},   {"--adapter", true, false}, {"--wait", true, false},
      {"--timeout", true, false}, {"--json", false, false},   {"--verbose", false, false},
      {"--serial", true, false},  {"--baud", true, false},
  };
  if (withTargets) {
    specs.push_back({"--mac", true, true});
    specs.push_back({"--ip", true, true});
    specs.push_back({"--all", false, false});
    specs.push_back({"--jobs", true, false});
    specs.push_back({"--quiet", false, false});
    specs.push_back({"--json-lines", false, false});
  }
  return specs;
}

CommonOptions ReadCommon(const ParsedOptions& options) {
  CommonOptions common;
  if (auto v = options.Get("--adapter")) common.adapter = *v;
  if (auto v = options.Get("--wait")) common.waitMs = CheckNumber("--wait", *v, 0, 600000);
  if (auto v = options.Get("--timeout")) {
    common.timeoutMs = CheckNumber("--timeout", *v, 1000, 3600000);
  }
  common.json = options.Has("--json");
  if (auto v = options.Get("--jobs")) common.jobs = CheckNumber("--jobs", *v, 1, 256);
  common.quiet = options.Has("--quiet");
  common.jsonLines = options.Has("--json-lines");
  if (common.json && common.jsonLines) throw UsageError("--json and --json-lines: choose one");
  common.verbose = options.Has("--verbose");
  if (auto v = options.Get("--serial")) {
    if (v->empty()) throw UsageError("--serial needs a device path");
    common.serial = *v;
  }
  if (auto v = options.Get("--baud")) {
    if (!common.serial) throw UsageError("--baud goes with --serial");
    common.baudRate = std::stoi(CheckBaud("--baud", *v));
  }
  if (common.serial && options.Has("--adapter")) {
    throw UsageError("--adapter chooses a network adapter; it does not go with --serial");
  }
  return common;
}

Targets ReadTargets(const ParsedOptions& options, bool serial) {
  Targets targets;
  targets.macs = options.All("--mac");
  for (const auto& mac : targets.macs) {
    if (mac.empty()) throw UsageError("--mac needs the module address as listed by search");
  }
  for (const auto& ip : options.All("--ip")) targets.ips.push_back(CheckIPv4("--ip", ip));
  targets.all = options.Has("--all");
  if (targets.all && (!targets.macs.empty() || !targets.ips.empty())) {
    throw UsageError("--all goes without --mac and --ip");
  }
  if (serial && !targets.Empty()) {
    throw UsageError(
        "over --serial the command goes to the one module on the line; "
        "--mac, --ip and --all do not apply");
  }
  if (!serial && targets.Empty())
    throw UsageError("name the module: --mac TEXT, --ip ADDRESS or --all");
  return targets;
}

std::string CommonHelp(bool withTargets) {
  std::string help;
  if (withTargets) {
    help +=
        "Target (over UDP; a search finds the modules first):\n"
        "  --mac TEXT          the module with this module address, as search lists it (any "
        "case);\n"
        "                      may be given several times\n"
        "  --ip ADDRESS        the module whose replies come from ADDRESS; may be given several "
        "times\n"
        "  --all               every module the search finds\n"
        "  --jobs N            work on at most N modules at once (default 16; 1: one after "
        "another)\n"
        "  --quiet             no progress on standard error\n"
        "  --json-lines        one JSON object per module on its own line, as each finishes\n";
  }
  help +=
      "Channel and run:\n"
      "  --adapter NAME      use this network adapter: interface name, description, IPv4 address "
      "or\n"
      "                      the adapter list's line (default: the PC's first address)\n"
      "  --wait MS           how long the search takes replies in (default 1000; with --mac or\n"
      "                      --ip it ends as soon as every module named has answered)\n"
      "  --serial DEVICE     talk to the one module wired to this serial port (a path such as\n"
      "                      /dev/ttyUSB0) instead of UDP; its CFG pin must be held low\n"
      "  --baud RATE         the serial port's rate (default 115200)\n"
      "  --timeout MS        longest wait for one chain on one module (default 20000)\n"
      "  --json              print JSON instead of text\n"
      "  --verbose           copy the operator log to standard error\n"
      "  -h, --help          this text\n";
  return help;
}

std::string ExitStatusHelp() {
  return "Exit status:\n"
         "  0  done, every module as asked\n"
         "  1  write: a module holds a value other than the one asked for\n"
         "  2  bad command line or option value (nothing was sent)\n"
         "  3  no module found, or none with the address asked for\n"
         "  4  a module did not answer, or answered wrongly\n"
         "  5  UDP port 5000 is in use by another program\n"
         "  6  no network adapter has the name given to --adapter\n"
         "  7  the serial device cannot be opened (missing, no permission, or busy), or went away\n"
         "  130 interrupted (SIGINT or SIGTERM); the report says what each module holds\n"
         "With several modules the status is that of the first module that did not end well.\n";
}

int Fail(const Outcome& outcome) {
  Progress(outcome.message);
  return Code(outcome.status);
}

}  // namespace tovik::cli
