#pragma once
// The readers of the host firewall's text: what `nft -a list ruleset` and `iptables-save` print,
// read for the rules that stop UDP port 5000 coming in on the adapter a search uses.

#include <string>
#include <vector>

#include "platform/Texts.h"

namespace tovik {

// Rules of the host's firewall that stop UDP port 5000 coming in.
struct FirewallIssue {
  Message rule;    // where and what, e.g. "table inet t chain input: udp dport 5000 drop"
  Message advice;  // the command that removes or works around it
};
struct FirewallReading {
  std::string source;  // "nft" or "iptables"
  int chains = 0;      // chains looked at
  std::vector<FirewallIssue> issues;
};
// Reads the text of `nft -a list ruleset` / `iptables-save`; `adapter` is the interface the
// search uses (rules for other input interfaces do not count).
FirewallReading ReadNftRuleset(const std::string& text, const std::string& adapter);
FirewallReading ReadIptablesSave(const std::string& text, const std::string& adapter);

}  // namespace tovik
