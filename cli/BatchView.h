#pragma once
// The batch (batch/BatchRun) on a terminal: SIGINT and SIGTERM ask it to stop at a safe point,
// progress goes to standard error (one line that updates on a terminal, plain lines on a pipe),
// results to standard output as each module finishes, and a summary at the end.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "cli/Runner.h"

namespace tovik::cli {

struct BatchOptions {
  // The state of a module an interruption kept from being begun.
  WriteState notBegun = WriteState::None;
  FoundVet vet;
  // Text results go out as each module finishes (one line per module, each naming it), not in the
  // targets' order.
  bool printAsDone = false;
  // What --csv prints at the end: the values (read), or what differs (verify).
  bool csvDifferences = false;
  // Asked before any module is worked on, with those that will be (see BatchRequest::confirm).
  decltype(BatchRequest::confirm) confirm = {};
  // The search listens its whole time even once every module named has answered: the write needs
  // to know the whole segment (a new module IP is checked against it).
  bool wholeSegment = false;
  // Every module found is asked which IP it holds before any is worked on (see BatchRequest).
  SegmentAddresses* surveyHeldIps = nullptr;
  // The task sends sets (see BatchRequest).
  bool sets = false;
  bool writeSharedAddress = false;
};

// Runs the batch with the common options, at most `common.jobs` modules at once. Prints the results
// and returns the exit status: 130 when interrupted, else the gravest of the modules' statuses
// (whatever their order), else 0.
int RunBatch(const char* verb, const CommonOptions& common, const Targets& targets,
             const TaskFactory& make, const BatchOptions& options = {});

}  // namespace tovik::cli
