#pragma once
// One batch from start to end, as any caller without an operator runs it: the channel opened, the
// targets searched for and resolved, the modules found vetted, a task run on each, and the status
// of the whole. The caller watches through hooks (progress, results as they come) and says when to
// stop; the bench it passes decides where notices go.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/AddressChecks.h"
#include "batch/Batch.h"
#include "batch/ExitStatus.h"
#include "batch/Targets.h"
#include "batch/Workbench.h"

namespace tovik {

// Looks at the modules found before any is worked on; a message it returns ends the run with
// ExitStatus::Usage and nothing sent to a module.
using FoundVet = std::function<std::optional<std::string>(const std::vector<FoundModule>&)>;

// What a batch works on and how.
struct BatchRequest {
  // One serial line (its one module, no search), else UDP through `adapter` (empty: any).
  std::optional<std::string> serial;
  int baudRate = 115200;
  std::string adapter;
  int waitMs = 1000;  // how long the search listens
  int jobs = 16;      // modules worked on at once
  Targets targets;
  TaskFactory make;
  // The task sets values or restores defaults: a module whose address more than one IP answers in
  // is refused before any frame (ExitStatus::SharedAddress), unless `writeSharedAddress`. Other
  // tasks go on, and their results name the IPs.
  bool sets = false;
  bool writeSharedAddress = false;
  // The state of a module an interruption kept from being begun.
  WriteState notBegun = WriteState::None;
  FoundVet vet;
  // Asked with the modules about to be worked on (those found; the bench may ask them more before
  // anything is sent); a reason ends the run with ExitStatus::Declined and nothing sent to a
  // module.
  std::function<std::optional<Message>(Workbench& bench, const std::vector<FoundModule>& modules)>
      confirm;
  // The search takes its whole time, also once every module named has answered.
  bool wholeSegment = false;
  // A module IP may be set: before any module is worked on, every module found is asked which IP
  // it holds (at most `jobs` at once), and the answers, or that a module gave none, go here. A dry
  // run and a write then judge a new IP from the same facts, whichever modules they name.
  SegmentAddresses* surveyHeldIps = nullptr;
};

// How a caller follows the run; every hook may be empty.
struct BatchWatch {
  // The modules are known and about to be worked on (nothing has failed the whole run).
  std::function<void(std::size_t total)> begun;
  // A module is through: its index in Batch::Results().
  std::function<void(const Batch& batch, std::size_t index)> finished;
  // Asked between events; once it holds, the batch stops at a safe point.
  std::function<bool()> stopAsked;
  // Runs after each look (progress).
  std::function<void()> between;
};

// How the run ended.
struct BatchReport {
  // Not Ok when the run failed as a whole before any module was worked on (channel, search, vet,
  // no module): nothing was sent to a module, and `results` is empty.
  Outcome failed;
  std::vector<ModuleResult> results;
  std::size_t good = 0;
  std::size_t interruptedCount = 0;  // modules a stop cut short or kept from being begun
  bool interrupted = false;
  // Interrupted when stopped, else the gravest of the modules' statuses (see Severity), else Ok;
  // the failure's status when the run failed as a whole.
  ExitStatus status = ExitStatus::Ok;
  // Whether some module was not found (where to look next is worth saying).
  bool AnyNotFound() const;
};

// After the named modules have answered, the search listens this long more, so that a second module
// answering in the same module address is heard before anything is sent.
inline constexpr int kSharedAddressGraceMs = 300;

// Asks each of `modules` for one parameter, at most `jobs` at once: what each answered, in their
// order, nothing for a module that gave no value that reads (or was not asked before `stopAsked`).
std::vector<std::optional<std::string>> SurveyField(Workbench& bench,
                                                    const std::vector<FoundModule>& modules,
                                                    Param param, int jobs,
                                                    const std::function<bool()>& stopAsked = {});

BatchReport RunBatch(Workbench& bench, const BatchRequest& request, const BatchWatch& watch = {});

}  // namespace tovik
