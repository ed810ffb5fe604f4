#pragma once
// The firewall of a Linux PC as the doctor reads it: the text of the administrator's own tools
// (`nft -a list ruleset`, else `iptables-save`), and in it the rules that can drop UDP port 5000
// coming in on the search's adapter.

#include <functional>
#include <string>
#include <vector>

#include "platform/NetworkFacts.h"

namespace tovik {

struct ToolOutput {
  bool found = false;  // the program exists
  int status = -1;     // exit status (128 + signal when killed)
  std::string out;     // standard output
  std::string err;     // standard error
};
// Runs an administration tool (no shell) and returns what it printed.
using ToolRunner = std::function<ToolOutput(const std::vector<std::string>& argv)>;

// Reads the text of `nft -a list ruleset` / `iptables-save`; `adapter` is the interface the
// search uses (rules for other input interfaces do not count).
FirewallReading ReadNftRuleset(const std::string& text, const std::string& adapter);
FirewallReading ReadIptablesSave(const std::string& text, const std::string& adapter);

// The firewall read with nft, else iptables-save; when neither can be read, why not.
FirewallState ReadFirewallWith(const ToolRunner& runTool, const std::string& adapter);

}  // namespace tovik
