#pragma once
// The batch on a terminal: SIGINT and SIGTERM ask it to stop at a safe point, progress goes to
// standard error (one line that updates on a terminal, plain lines on a pipe), results to standard
// output as each module finishes, and a summary at the end.

#include "batch/Batch.h"
#include "cli/Runner.h"

namespace tovik::cli {

// Opens the channel, finds the targets and runs a task for each, at most `common.jobs` at once.
// Prints the results and returns the exit status: 130 when interrupted, else that of the first
// module (in the targets' order) that did not end well, else 0.
// `notBegun` is the state of a module an interruption kept from being begun.
int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, WriteState notBegun = WriteState::None);

}  // namespace tovik::cli
