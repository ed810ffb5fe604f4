#pragma once
// The exit statuses of tovik-cli; --help and the manual page list them.

namespace tovik {

enum class ExitStatus : int {
  Ok = 0,
  Differs = 1,            // write: a field the module holds afterwards is not the one asked for
  Usage = 2,              // bad command line or option value; nothing was sent
  NoModule = 3,           // no module found, or none with the address asked for
  NotAnswering = 4,       // a module did not answer, or answered wrongly
  PortInUse = 5,          // UDP port 5000 could not be opened
  AdapterUnknown = 6,     // --adapter names no adapter with an address
  SerialUnavailable = 7,  // the serial device is missing, not permitted, busy, or went away
  Interrupted = 130,      // SIGINT or SIGTERM ended a run early
};

inline int Code(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace tovik
