#pragma once
// What every command shares: the global options (channel, adapter, waits, output form), the
// targets as options, the batch's workbench on the terminal, and a failure of the whole run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/ExitStatus.h"
#include "batch/Params.h"
#include "batch/Targets.h"
#include "batch/Workbench.h"
#include "cli/Options.h"
#include "platform/System.h"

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
  bool csvExcel = false;   // read --csv-for excel: a byte-order mark and CRLF line ends
  bool csvGbk = false;     // read --csv --encoding gbk: for tools that read only the ANSI code page
};

// The bench as the command line runs it: on the real-time loop, its notices and operator log on
// standard error, the system's serial device.
class CliBench {
 public:
  CliBench(int timeoutMs, bool verbose);
  Workbench* operator->() { return &bench_; }
  Workbench& operator*() { return bench_; }

 private:
  std::unique_ptr<RealTimeLoop> loop_ = MakeSystemLoop();
  Workbench bench_;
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

// The module as text output names it.
std::string Who(const ModuleResult& r, const std::string& serialDevice);

// Writes a failure of the whole run on standard error and returns its status.
int Fail(const Outcome& outcome);
// The one line after a run in which a module was not found: where to look next.
void PointAtDoctor();

}  // namespace tovik::cli
