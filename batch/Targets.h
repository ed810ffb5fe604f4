#pragma once
// Which modules a batch works on, and what it tells of each: the targets (module addresses, IPs,
// or every module found), resolved against the search's list, and one typed result per module.

#include <optional>
#include <string>
#include <vector>

#include "batch/Params.h"
#include "batch/Workbench.h"

namespace tovik {

struct Targets {
  std::vector<std::string> macs, ips;
  bool all = false;
  bool Empty() const { return macs.empty() && ips.empty() && !all; }
};

// What a write did to a module.
enum class WriteState {
  None,       // not a write
  Written,    // every field that differed was set and read back
  Unchanged,  // the module held every value already: no set command was sent
  DryRun,     // the changes were only listed
  Partly,     // some fields were set (listed), then the run was interrupted or a set failed
  Untouched,  // no set command reached the module
  Verified,   // verify: the module was read and compared with what was asked; nothing was set
};

// What a write did with one field it asked for (or, for `Elsewhere`, one it did not ask for).
enum class FieldState {
  Written,       // set, and read back as asked
  Acknowledged,  // set and acknowledged, but not read back (the read-back failed or was cut short)
  Unchanged,     // held as asked already; no set command was sent
  Refused,       // the module answered its set command with an error
  Differs,       // read back holding something other than asked
  NotSent,       // its set command never went out (a stop, a failure before it)
  Elsewhere,     // not asked, yet read back other than it was before: changed by someone else
};

struct FieldOutcome {
  Param param;
  FieldState state;
  std::string asked;   // the value asked (for Elsewhere: what the module held before)
  std::string module;  // what the module holds afterwards; empty when it was not read back
};

// The field's state as JSON and the journal name it: "written", "acknowledged", "unchanged",
// "refused", "differs", "not sent", "changed elsewhere".
const char* FieldStateName(FieldState state);

// The module's write state as JSON and the journal both name it: "written", "unchanged", "dry-run",
// "partly written", "untouched"; for verify "matches" or "differs" (`differs`: the module holds
// something else). One table, so that a script reading either finds the same word.
const char* WriteStateName(WriteState state, bool differs = false);

// The result of one task on one module.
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
  // write: each field asked, in the catalogue's order, with what happened to it, then the fields
  // changed by someone else during the write (notices, no failure).
  std::vector<FieldOutcome> fields;
  // The task was cut short by a stop (SIGINT): what it did is partial, whatever the outcome.
  bool interrupted = false;
  double seconds = 0;  // how long the module took
  // More than one IP answered the search in this module's address (the first kSharedIpsListed of
  // them, its own among them, and how many in all): a frame to it reaches each, and a read may
  // mix their answers.
  static constexpr std::size_t kSharedIpsListed = 16;
  std::vector<std::string> sharedAddressIps;
  std::size_t sharedAddressCount = 0;
};

// The modules the targets name, in the order given; a target nothing answered for stays as a
// failed result.
std::vector<ModuleResult> Resolve(const Targets& targets, const std::vector<FoundModule>& found);
// Whether every module the targets name has answered (never for "all": the search runs its time).
bool AllNamedFound(const Targets& targets, const std::vector<FoundModule>& found);

}  // namespace tovik
