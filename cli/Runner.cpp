/*
 * Implements what every command shares: the global and target options read into CommonOptions and
 * Targets, the shared help parts, a Workbench wired to the terminal, and the report for a run that
 * failed as a whole. ReadCommon and ReadTargets throw UsageError at the first bad combination, so
 * a command's Configure stops there. CliBench builds its Workbench on the system loop. Its hooks
 * write notes to standard error, and also traces when verbose is set.
 */
#include "cli/Runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/Escape.h"
#include "platform/System.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

// Each line is flushed at once, so it is not held back in the stream's buffer.
void Progress(const std::string& text) {
  std::fprintf(stderr, "tovik-cli: %s\n", text.c_str());
  std::fflush(stderr);
}

Workbench::Hooks TerminalHooks(bool verbose) {
  Workbench::Hooks hooks;
  hooks.note = [](const std::string& text) {
    // Control characters in the text show as escapes rather than acting on the terminal.
    std::fprintf(stderr, "tovik-cli: %s\n", EscapeControlsKeepingBackslashes(text).c_str());
  };
  if (verbose) {
    // A trace hook is set only when verbose is on; the line reads 'tovik-cli: | who: step', or
    // 'tovik-cli: | step' when who is empty.
    hooks.trace = [](const std::string& who, const std::string& step) {
      std::fprintf(stderr, "tovik-cli: |%s %s\n",
                   who.empty() ? "" : (" " + EscapeControls(who) + ":").c_str(),
                   EscapeControls(step).c_str());
    };
  }
  hooks.serialDevice = [] { return MakeSystemSerialDevice(); };
  return hooks;
}

}  // namespace

// loop_ is declared before bench_, so it is built first and *loop_ is valid here; swapping the two
// members would hand bench_ a null loop.
CliBench::CliBench(int timeoutMs, bool verbose)
    : bench_(
          *loop_,
          [this](const std::function<bool()>& done, int waitMs) {
            // A few ms at most per turn: `done` may watch a signal, which raises no event.
            const std::int64_t end = loop_->NowMs() + waitMs;
            // Each turn runs the loop for at most 5 ms: with waitMs 20 and a done that never
            // holds, RunOnce gets 5 about four times, until left reaches zero.
            while (!done()) {
              const std::int64_t left = end - loop_->NowMs();
              if (left <= 0) break;
              loop_->RunOnce(static_cast<int>(std::min<std::int64_t>(left, 5)));
            }
            // done is checked once more after the loop, so a condition met on the last turn counts
            // even past the deadline.
            return done();
          },
          timeoutMs, TerminalHooks(verbose)) {}

// The module as text output names it; its address is the module's own bytes, shown escaped.
std::string Who(const ModuleResult& r, const std::string& serialDevice) {
  // A negative index with a device given names the module on the serial line; otherwise the
  // address forms are used.
  if (r.module.index < 0 && !serialDevice.empty()) {
    return Text("cli.report.serial", {{"device", EscapeControlsKeepingBackslashes(serialDevice)}});
  }
  if (r.module.ip.empty()) return EscapeControls(r.module.mac);
  if (r.module.mac.empty()) return r.module.ip;
  return r.module.ip + " " + EscapeControls(r.module.mac);
}

std::vector<OptionSpec> CommonSpecs(bool withTargets) {
  // Only --mac and --ip have the third flag set, which matches ReadTargets reading every
  // occurrence of them with All.
  std::vector<OptionSpec> specs = {
      {"--help", false, false},   {"--adapter", true, false}, {"--wait", true, false},
      {"--timeout", true, false}, {"--json", false, false},   {"--verbose", false, false},
      {"--serial", true, false},  {"--baud", true, false},
  };
  // The target options and the batch options (--jobs, --quiet, --json-lines) are added together,
  // so a spec list without targets accepts none of them.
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
  // Bounds: --wait 0 to 600000, --timeout 1000 to 3600000, --jobs 1 to 256; an option left out
  // keeps the CommonOptions default.
  if (auto v = options.Get("--wait")) common.waitMs = CheckNumber("--wait", *v, 0, 600000);
  if (auto v = options.Get("--timeout")) {
    common.timeoutMs = CheckNumber("--timeout", *v, 1000, 3600000);
  }
  common.json = options.Has("--json");
  if (auto v = options.Get("--jobs")) common.jobs = CheckNumber("--jobs", *v, 1, 256);
  common.quiet = options.Has("--quiet");
  common.jsonLines = options.Has("--json-lines");
  if (common.json && common.jsonLines) throw UsageError(Text("cli.option.json_or_lines"));
  common.verbose = options.Has("--verbose");
  if (auto v = options.Get("--serial")) {
    // An empty --serial path is refused rather than taken as no serial option.
    if (v->empty()) throw UsageError(Text("cli.option.serial_path"));
    common.serial = *v;
  }
  if (auto v = options.Get("--baud")) {
    // --baud needs --serial, so --serial has to be read first; moving this block above it would
    // refuse every --baud.
    if (!common.serial) throw UsageError(Text("cli.option.baud_with_serial"));
    common.baudRate = std::stoi(CheckBaud("--baud", *v));
  }
  if (common.serial && options.Has("--adapter")) {
    throw UsageError(Text("cli.option.adapter_not_serial"));
  }
  return common;
}

Targets ReadTargets(const ParsedOptions& options, bool serial) {
  Targets targets;
  for (const auto& mac : options.All("--mac")) {
    // An empty value is refused before MacWithColons reshapes it.
    if (mac.empty()) throw UsageError(Text("cli.option.mac_value"));
    targets.macs.push_back(MacWithColons(mac));
  }
  for (const auto& ip : options.All("--ip")) targets.ips.push_back(CheckIPv4("--ip", ip));
  targets.all = options.Has("--all");
  if (targets.all && (!targets.macs.empty() || !targets.ips.empty())) {
    throw UsageError(Text("cli.option.all_alone"));
  }
  // Over serial no target may be named; over UDP a non-empty Targets is required.
  if (serial && !targets.Empty()) {
    throw UsageError(Text("cli.option.serial_no_target"));
  }
  if (!serial && targets.Empty()) throw UsageError(Text("cli.option.name_target"));
  return targets;
}

std::string CommonHelp(bool withTargets) {
  std::string help;
  if (withTargets) help += std::string(Text("cli.help.targets")) + "\n";
  help += std::string(Text("cli.help.channel")) + "\n";
  return help;
}

std::string ExitStatusHelp() {
  return std::string(Text("cli.help.exit_status")) + "\n";
}

int Fail(const Outcome& outcome) {
  Progress(outcome.message);
  // The doctor hint follows the message only for NoModule; the return value is the exit code that
  // Code gives for the status.
  if (outcome.status == ExitStatus::NoModule) PointAtDoctor();
  return Code(outcome.status);
}

void PointAtDoctor() {
  Progress(Text("cli.point_at_doctor"));
}

}  // namespace tovik::cli
