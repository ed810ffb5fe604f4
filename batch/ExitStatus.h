#pragma once
// How a task on a module, or a whole batch, ended, as a typed status. The command line exits with
// these numbers; its --help and manual page list them.

namespace tovik {

enum class ExitStatus : int {
  Ok = 0,
  Differs = 1,            // write, verify: a field the module holds is not the one asked for
  Usage = 2,              // bad command line or option value; nothing was sent
  NoModule = 3,           // no module found, or none with the address asked for
  NotAnswering = 4,       // a module did not answer, or answered wrongly
  PortInUse = 5,          // UDP port 5000 could not be opened
  AdapterUnknown = 6,     // --adapter names no adapter with an address
  SerialUnavailable = 7,  // the serial device is missing, not permitted, busy, or went away
  SharedAddress = 8,      // write/default refused: several IPs answer in one module address
  JournalFailed = 9,      // a journal line could not be written whole; the batch stopped
  AddressConflict = 10,   // a module IP set refused: it clashes with the segment or the mask
  Declined = 11,          // the operator declined a confirmation; nothing was sent
  Interrupted = 130,      // a stop was asked (SIGINT or SIGTERM on the command line) before the end
};

inline int Code(ExitStatus status) {
  return static_cast<int>(status);
}

// How grave a module's status is, for the status of a batch: the gravest of its modules', so that
// the order in which the modules were named never changes it. A refusal that kept a module safe
// from a clash outranks a failure to reach one, which outranks a module not found; any of them
// outranks drift (a module that answered and holds something else), and drift outranks success.
inline int Severity(ExitStatus status) {
  switch (status) {
    case ExitStatus::Ok:
      return 0;
    case ExitStatus::Differs:
      return 1;
    case ExitStatus::Declined:
      return 2;
    case ExitStatus::Usage:
      return 3;
    case ExitStatus::NoModule:
      return 4;
    case ExitStatus::NotAnswering:
      return 5;
    case ExitStatus::AdapterUnknown:
      return 6;
    case ExitStatus::PortInUse:
      return 7;
    case ExitStatus::SerialUnavailable:
      return 8;
    case ExitStatus::SharedAddress:
      return 9;
    case ExitStatus::AddressConflict:
      return 10;
    case ExitStatus::Interrupted:
      return 11;
    case ExitStatus::JournalFailed:
      return 12;
  }
  return 5;
}

}  // namespace tovik
