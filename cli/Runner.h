#pragma once
// What every command shares: the global options (channel, adapter, waits, output form), the
// targets, the loop over several modules with its progress lines and summary, and the output of
// parameters as text or JSON.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/Options.h"
#include "cli/Params.h"
#include "cli/Workbench.h"

namespace tovik::cli {

struct CommonOptions {
  std::string adapter;
  int waitMs = 1000;
  int timeoutMs = 20000;
  bool json = false;
  bool verbose = false;
  std::optional<std::string> serial;
  int baudRate = 115200;
};

struct Targets {
  std::vector<std::string> macs, ips;
  bool all = false;
  bool Empty() const { return macs.empty() && ips.empty() && !all; }
};

// Option specs and their checks.
std::vector<OptionSpec> CommonSpecs(bool withTargets);
CommonOptions ReadCommon(const ParsedOptions& options);
// Targets; over the serial line there are none (the one module on the line), otherwise one is
// needed.
Targets ReadTargets(const ParsedOptions& options, bool serial);

// The help text parts every command shares.
std::string CommonHelp(bool withTargets);
std::string ExitStatusHelp();

// The result of one command on one module.
struct ModuleResult {
  FoundModule module;  // index -1 on the serial line
  Outcome outcome;
  std::optional<ModuleParams> params;   // what the module holds at the end
  std::vector<Difference> differences;  // write only
  bool wrote = false;
};

// Opens the channel, finds the targets and runs `step` on each one after another (one module's
// failure does not stop the others), with a progress line per module on standard error and a
// summary. Then prints the results and returns the exit status: that of the first module that did
// not end well, else 0.
using ModuleStep = std::function<ModuleResult(Workbench&, const FoundModule&)>;
int RunOnModules(const char* verb, const CommonOptions& common, const Targets& targets,
                 const ModuleStep& step);

// Writes a failure of the whole run on standard error and returns its status.
int Fail(const Outcome& outcome);

}  // namespace tovik::cli
