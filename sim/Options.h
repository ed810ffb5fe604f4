#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Module.h"

namespace tovik::sim {

struct Options {
  std::string iface;          // interface of the UDP modules
  int port = 5000;            // UDP port listened on and answered to
  std::optional<int> prefix;  // prefix length of the addresses the simulator adds
  bool addAddresses = true;   // add missing module addresses to the interface
  std::string logPath;        // empty: standard output
  std::string dumpPath;       // empty: standard output
  bool dumpOnChange = false;
  std::vector<ModuleSpec> modules;     // UDP modules
  std::vector<std::string> addresses;  // their address texts, parallel to `modules`
  std::optional<ModuleSpec> serial;    // the module on the serial channel
  std::string serialDevice;            // empty: a new pseudo-terminal
  std::string serialAddress;           // the serial module's MAC text
  std::string serialLink;              // symlink made to the pseudo-terminal
  bool help = false;
  bool version = false;
};

// Parses the command line; throws std::invalid_argument with a message for the user.
Options ParseOptions(int argc, char** argv);

// The --help text.
std::string UsageText();

}  // namespace tovik::sim
