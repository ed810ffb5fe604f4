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
  int jobs = 16;           // modules worked on at once
  bool quiet = false;      // no progress on standard error
  bool jsonLines = false;  // one JSON object per module as it finishes
  bool csv = false;        // read: the values as a write plan takes them, at the end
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

// What a write did to a module.
enum class WriteState {
  None,       // not a write
  Written,    // every field that differed was set and read back
  Unchanged,  // the module held every value already: no set command was sent
  DryRun,     // the changes were only listed
  Partly,     // some fields were set (listed), then the run was interrupted or a set failed
  Untouched,  // no set command reached the module
};

// The result of one command on one module.
struct ModuleResult {
  FoundModule module;  // index -1 on the serial line
  Outcome outcome;
  std::optional<ModuleValues> values;   // what the module holds at the end
  std::vector<Difference> differences;  // write: read back other than asked
  bool wrote = false;
  WriteState state = WriteState::None;
  std::vector<Param> set;             // write: fields whose set command the module acknowledged
  std::optional<ModuleValues> held;   // write: what the module held before
  std::optional<ModuleValues> asked;  // write: what it should hold
  std::vector<Param> changes;         // write: the fields that differ(ed) before
  double seconds = 0;                 // how long the module took
};

// The resolution of targets against the modules found (Runner.cpp).
std::vector<ModuleResult> Resolve(const Targets& targets, const std::vector<FoundModule>& found);
bool AllNamedFound(const Targets& targets, const std::vector<FoundModule>& found);
// The module as text output names it.
std::string Who(const ModuleResult& r, const std::string& serialDevice);

// Writes a failure of the whole run on standard error and returns its status.
int Fail(const Outcome& outcome);
// The one line after a run in which a module was not found: where to look next.
void PointAtDoctor();

}  // namespace tovik::cli
