/*
 * Finds, in the printed text of nft or iptables-save, the rules and chain policies that would drop
 * UDP datagrams to port 5000 arriving on the search's adapter, and pairs each with a command that
 * would undo it. ReadFirewallWith reads nft's ruleset first and tries iptables-save only when nft
 * is missing or fails; when both fail it records why. Both readers go line by line and keep
 * per-chain state, so a rule that accepts the port earlier in a chain silences later drops there.
 * Tokens, Trim and PortListHas5000 serve both formats.
 */
#include "platform/linux/Firewall.h"

#include <algorithm>
#include <sstream>

namespace tovik {

namespace {

// The one port every reading looks for; PortListHas5000 compares each single port or range against
// it.
constexpr unsigned long kPort = 5000;

Message Literal(std::string text) {
  return Message::Literal(std::move(text));
}

// Splits on any run of whitespace, so repeated blanks or tabs never yield empty tokens and a blank
// line yields none.
std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  std::string token;
  while (in >> token) tokens.push_back(token);
  return tokens;
}

// Text made only of blanks, tabs and line ends returns empty, so callers can test empty().
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Trims first, then cuts at the first line break: "\n nft: Operation not permitted\nmore" gives
// "nft: Operation not permitted".
std::string FirstLine(const std::string& text) {
  const std::string trimmed = Trim(text);
  return trimmed.substr(0, trimmed.find('\n'));
}

// Whether a port list ("5000", "4000-6000", "4000:6000", "{ 22, 5000 }", "22,5000") holds 5000.
bool PortListHas5000(std::string list) {
  // Braces and commas become blanks so a set and a comma list both split into plain items: "{
  // 4000-6000, 22 }" gives "4000-6000" and "22".
  for (char& c : list) {
    if (c == '{' || c == '}' || c == ',') c = ' ';
  }
  for (const auto& item : Tokens(list)) {
    // Either separator marks a range, nft writing "4000-6000" and iptables "4000:6000"; it holds
    // the port when its low end is at most 5000 and its high end at least 5000, so 4000-6000
    // matches and 5001-6000 does not.
    const auto dash = item.find_first_of("-:");
    // stoul throws on a named port or a set reference; the catch skips that item and the loop goes
    // on.
    try {
      if (dash == std::string::npos) {
        if (std::stoul(item) == kPort) return true;
      } else if (std::stoul(item.substr(0, dash)) <= kPort &&
                 std::stoul(item.substr(dash + 1)) >= kPort) {
        return true;
      }
    } catch (const std::exception&) {
      // A named port or a set name: not something this reading can resolve.
    }
  }
  return false;
}

// ---- nftables -------------------------------------------------------------------------------

enum class Verdict { None, Accept, Drop };

struct NftRule {
  Verdict verdict = Verdict::None;
  bool udpPort5000 = false;  // matches UDP destination port 5000
  bool allUdp = false;       // matches every UDP datagram (no port condition)
  // Set when an iifname or iif condition names one specific interface other than the adapter, so
  // the rule cannot touch arrivals there.
  bool otherInterface = false;
  // The number printed after "# handle", needed by `nft delete rule ... handle N`; empty when the
  // text was printed without -a.
  std::string handle;
  std::string text;  // without the handle comment and counters
};

std::string WithoutQuotes(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

// True only for a plain name different from `adapter`; a negation ("!=") or a wildcard ("eth*")
// may still include the adapter, so such a rule keeps counting.
bool OtherInterface(const std::vector<std::string>& tokens, std::size_t at,
                    const std::string& adapter) {
  if (at + 1 >= tokens.size()) return false;
  std::string name = WithoutQuotes(tokens[at + 1]);
  if (name == "!=" || name.find('*') != std::string::npos) return false;
  return name != adapter;
}

NftRule ReadNftRule(const std::string& line, const std::string& adapter) {
  NftRule rule;
  std::string body = line;
  // "udp dport 5000 drop # handle 7" gives handle "7" and body "udp dport 5000 drop"; the offset
  // 10 is the length of " # handle ".
  if (const auto hash = body.find(" # handle "); hash != std::string::npos) {
    rule.handle = Trim(body.substr(hash + 10));
    body = body.substr(0, hash);
  }
  const auto tokens = Tokens(body);
  bool udp = false, portCondition = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    // The last verdict word in the line wins; reject counts as a drop since the datagram is
    // refused either way.
    if (t == "drop" || t == "reject") rule.verdict = Verdict::Drop;
    if (t == "accept") rule.verdict = Verdict::Accept;
    if ((t == "l4proto" || t == "protocol") && i + 1 < tokens.size() && tokens[i + 1] == "udp") {
      udp = true;
    }
    if ((t == "iifname" || t == "iif") && OtherInterface(tokens, i, adapter)) {
      rule.otherInterface = true;
    }
    if (t == "dport" || t == "sport") portCondition = true;
    // Only a non-negated destination port after "udp" or "th" is tested; for "udp dport { 22, 5000
    // } drop" tokens are joined from "{" through the one holding "}", giving "{ 22, 5000 }", which
    // holds 5000.
    if (t == "dport" && i > 0 && (tokens[i - 1] == "udp" || tokens[i - 1] == "th") &&
        i + 1 < tokens.size() && tokens[i + 1] != "!=") {
      std::string list = tokens[i + 1];
      for (std::size_t j = i + 2; list.front() == '{' && j < tokens.size(); ++j) {
        list += " " + tokens[j];
        if (tokens[j].find('}') != std::string::npos) break;
      }
      if (PortListHas5000(list)) rule.udpPort5000 = true;
    }
  }
  // A UDP protocol match with no port condition at all, such as "meta l4proto udp drop", catches
  // port 5000 too; any dport or sport keeps this false.
  rule.allUdp = udp && !portCondition;
  // Counters change on every run; they are no part of the rule's text.
  std::string text;
  // "udp dport 5000 counter packets 3 bytes 120 drop" keeps "udp dport 5000 counter drop": each
  // counter word is dropped together with the number after it.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "packets" || tokens[i] == "bytes") {
      ++i;
      continue;
    }
    text += (text.empty() ? "" : " ") + tokens[i];
  }
  rule.text = text;
  return rule;
}

struct NftChain {
  std::string family, table, name, hook, policy;
};

bool HookSeesInput(const std::string& hook) {
  // A chain without a hook is reached by a jump, possibly from an input chain.
  return hook.empty() || hook == "input" || hook == "prerouting" || hook == "ingress";
}

// Names the chain in an issue, e.g. "table inet filter chain input".
std::string NftWhere(const NftChain& chain) {
  return "table " + chain.family + " " + chain.table + " chain " + chain.name;
}

// The blocks of the ruleset as the reading descends: table, chain, or anything else.
enum class NftBlock { Table, Chain, Other };

}  // namespace

FirewallReading ReadNftRuleset(const std::string& text, const std::string& adapter) {
  FirewallReading reading;
  reading.source = "nft";
  std::vector<NftBlock> blocks;
  NftChain chain;
  bool accepted = false;  // an earlier rule of this chain accepts UDP port 5000
  // A chain's policy is judged only when its closing brace pops it, after all its rules have had
  // the chance to set `accepted`; only input and prerouting hooks are checked here.
  auto closeChain = [&] {
    if (chain.policy == "drop" && (chain.hook == "input" || chain.hook == "prerouting") &&
        !accepted) {
      reading.issues.push_back(
          {Message("doctor.firewall.policy_drop", {{"where", NftWhere(chain)}, {"policy", "drop"}}),
           Literal("nft insert rule " + chain.family + " " + chain.table + " " + chain.name +
                   " udp dport 5000 accept")});
    }
  };
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    std::string line = Trim(raw);
    // A table or chain line carries its handle after the brace; rules keep theirs.
    if (const auto hash = line.find(" # handle ");
        hash != std::string::npos && Trim(line.substr(0, hash)).back() == '{') {
      line = Trim(line.substr(0, hash));
    }
    const auto tokens = Tokens(line);
    // Taken before this line's braces move the stack, so a "}" line still sees the chain it is
    // about to close.
    const bool inChain = !blocks.empty() && blocks.back() == NftBlock::Chain;
    // Counting braces lets one line open and close blocks at once: "elements = { 1, 2 }" is
    // balanced and leaves the stack unchanged.
    const long opens = std::count(line.begin(), line.end(), '{');
    const long closes = std::count(line.begin(), line.end(), '}');
    if (tokens.size() >= 3 && tokens[0] == "table" && line.back() == '{') {
      // "table inet filter {" gives family inet and table filter; the short form "table filter {"
      // has three tokens and gets nft's default family ip.
      chain.family = tokens.size() >= 4 ? tokens[1] : "ip";
      chain.table = tokens.size() >= 4 ? tokens[2] : tokens[1];
      blocks.push_back(NftBlock::Table);
      continue;
    }
    // A chain line counts only directly inside a table; hook, policy and the accept flag are reset
    // because one NftChain is reused for every chain.
    if (tokens.size() >= 2 && tokens[0] == "chain" && line.back() == '{' && !blocks.empty() &&
        blocks.back() == NftBlock::Table) {
      chain.name = tokens[1];
      chain.hook.clear();
      chain.policy.clear();
      accepted = false;
      ++reading.chains;
      blocks.push_back(NftBlock::Chain);
      continue;
    }
    if (inChain && !tokens.empty() && tokens[0] == "type") {
      for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "hook") chain.hook = WithoutQuotes(tokens[i + 1]);
        // "type filter hook input priority filter; policy drop;" sets hook input and policy drop,
        // the ';' cut from the policy word.
        if (tokens[i] == "policy") chain.policy = tokens[i + 1].substr(0, tokens[i + 1].find(';'));
      }
      continue;
    }
    // A line that opens more blocks than it closes falls through to the brace counting instead of
    // being read as a rule.
    if (inChain && opens == closes && !tokens.empty() && HookSeesInput(chain.hook)) {
      const NftRule rule = ReadNftRule(line, adapter);
      // A drop after an accept of the port in the same chain is never reached by the datagram, so
      // only drops with no earlier accept become issues; without a handle the advice is general
      // instead of a delete command.
      if (!rule.otherInterface && (rule.udpPort5000 || rule.allUdp)) {
        if (rule.verdict == Verdict::Accept) accepted = true;
        if (rule.verdict == Verdict::Drop && !accepted) {
          reading.issues.push_back(
              {Message("doctor.firewall.rule", {{"where", NftWhere(chain)}, {"rule", rule.text}}),
               rule.handle.empty() ? Message("doctor.firewall.remove_rule")
                                   : Literal("nft delete rule " + chain.family + " " + chain.table +
                                             " " + chain.name + " handle " + rule.handle)});
        }
      }
      continue;
    }
    // Other lines, including a table's or chain's closing brace, only move the stack; popping
    // stops when it is empty, so a stray "}" changes nothing.
    for (long i = 0; i < opens; ++i) blocks.push_back(NftBlock::Other);
    for (long i = 0; i < closes && !blocks.empty(); ++i) {
      if (blocks.back() == NftBlock::Chain) closeChain();
      blocks.pop_back();
    }
  }
  return reading;
}

// "*table" lines set the current table, ":CHAIN POLICY [counters]" lines declare chains and "-A"
// lines are rules. Drop policies are checked after the pass against accepts on any line of the
// same table and chain; a dropping rule only against accepts on earlier lines.
FirewallReading ReadIptablesSave(const std::string& text, const std::string& adapter) {
  FirewallReading reading;
  reading.source = "iptables";
  std::string table = "filter";
  std::vector<std::pair<std::string, std::string>> dropPolicies;  // chain, table
  std::vector<std::string> acceptedIn;                            // "table/chain"
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '*') {
      table = line.substr(1);
      continue;
    }
    const auto tokens = Tokens(line);
    if (line[0] == ':') {
      ++reading.chains;
      const std::string name = tokens[0].substr(1);
      // ":INPUT DROP [0:0]" records INPUT with the current table; only INPUT and PREROUTING
      // policies are recorded.
      if (tokens.size() >= 2 && tokens[1] == "DROP" && (name == "INPUT" || name == "PREROUTING")) {
        dropPolicies.emplace_back(name, table);
      }
      continue;
    }
    if (tokens.size() < 2 || tokens[0] != "-A") continue;
    const std::string chain = tokens[1];
    // Outgoing, forwarded and post-routing chains are skipped; user chains are still read.
    if (chain == "OUTPUT" || chain == "FORWARD" || chain == "POSTROUTING") continue;
    bool udp = false, port5000 = false, portCondition = false, other = false, negated = false;
    std::string target;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const std::string& t = tokens[i];
      const bool hasNext = i + 1 < tokens.size();
      if (t == "!") negated = true;
      if (t == "-p" && hasNext && tokens[i + 1] == "udp") udp = true;
      // An input interface counts as another only when it differs from the adapter, has no '+'
      // wildcard and is not negated by a preceding "!".
      if ((t == "-i" || t == "--in-interface") && hasNext && tokens[i + 1] != adapter &&
          tokens[i + 1].find('+') == std::string::npos && tokens[i - 1] != "!") {
        other = true;
      }
      if (t == "--dport" || t == "--dports" || t == "--destination-port") {
        portCondition = true;
        // A negated port ("! --dport 5000") is a port condition that never matches; "--dports
        // 22,5000" is found through PortListHas5000.
        if (hasNext && tokens[i - 1] != "!" && PortListHas5000(tokens[i + 1])) port5000 = true;
      }
      if (t == "--sport" || t == "--sports") portCondition = true;
      if (t == "-j" && hasNext) target = tokens[i + 1];
    }
    (void)negated;
    // "-p udp -j DROP" counts, as does "-p udp --dport 5000 -j DROP"; "-p udp --dport 53 -j DROP"
    // does not, nor any rule tied to another interface.
    if (!udp || other || !(port5000 || !portCondition)) continue;
    if (target == "ACCEPT") acceptedIn.push_back(table + "/" + chain);
    if (target != "DROP" && target != "REJECT") continue;
    if (std::find(acceptedIn.begin(), acceptedIn.end(), table + "/" + chain) != acceptedIn.end()) {
      continue;
    }
    const std::string tableOption = table == "filter" ? "" : "-t " + table + " ";
    // The undo is the rule line with "-A " cut off: "-A INPUT -p udp --dport 5000 -j DROP" becomes
    // "iptables -D INPUT -p udp --dport 5000 -j DROP", with "-t raw " added for a raw-table rule.
    reading.issues.push_back(
        {Message("doctor.firewall.rule", {{"where", "table " + table}, {"rule", line}}),
         Literal("iptables " + tableOption + "-D " + line.substr(3))});
  }
  // Each recorded drop policy is reported unless its table and chain accepted the port; the
  // suggested command inserts an accept at the chain's head.
  for (const auto& [chain, inTable] : dropPolicies) {
    if (std::find(acceptedIn.begin(), acceptedIn.end(), inTable + "/" + chain) !=
        acceptedIn.end()) {
      continue;
    }
    const std::string tableOption = inTable == "filter" ? "" : "-t " + inTable + " ";
    reading.issues.push_back(
        {Message("doctor.firewall.policy_drop",
                 {{"where", "table " + inTable + " chain " + chain}, {"policy", "DROP"}}),
         Literal("iptables " + tableOption + "-I " + chain + " -p udp --dport 5000 -j ACCEPT")});
  }
  return reading;
}

FirewallState ReadFirewallWith(const ToolRunner& runTool, const std::string& adapter) {
  FirewallState state;
  // -a makes nft print "# handle N" after each rule, which becomes the delete commands.
  const auto nft = runTool({"nft", "-a", "list", "ruleset"});
  // A successful nft read is used even when its ruleset is empty.
  if (nft.found && nft.status == 0) {
    state.reading = ReadNftRuleset(nft.out, adapter);
    return state;
  }
  // A missing tool gets a message naming it; a failing one its name and the first line of its
  // standard error followed by its output.
  auto why = [](const char* tool, const ToolOutput& run) {
    return run.found ? Literal(std::string(tool) + ": " + FirstLine(run.err + run.out))
                     : Message("doctor.firewall.tool_missing", {{"tool", tool}});
  };
  const auto iptables = runTool({"iptables-save"});
  if (iptables.found && iptables.status == 0) {
    state.reading = ReadIptablesSave(iptables.out, adapter);
    return state;
  }
  state.why = Message("doctor.firewall.tools_failed",
                      {{"nft", why("nft", nft)}, {"iptables", why("iptables-save", iptables)}});
  // A tool that is there but fails is almost always one that wants the administrator's rights.
  state.needsRoot = nft.found || iptables.found;
  return state;
}

}  // namespace tovik
