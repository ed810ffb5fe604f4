// The firewall of a Linux PC as the doctor reads it: the rules of nft's and iptables-save's text
// that drop UDP port 5000 coming in, as a table; and which tool is read, or why none could be.

#include "platform/linux/Firewall.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tovik {
namespace {

// One ruleset text as nft or iptables-save prints it, with the advice the reader should give for
// it, compared in order.
struct FirewallCase {
  const char* name;
  // Picks the reader: true for ReadNftRuleset, false for ReadIptablesSave.
  bool nft;
  std::string text;
  std::vector<std::string> advice;  // one per issue found
};

// A rule matches when it drops or rejects UDP to port 5000 coming in, whether by one port, a set,
// a range or all of UDP. Rules for TCP, another port, one interface, a negated port or the output
// hook do not match, and neither does a drop after an accept for the port. A chain whose policy is
// drop is an issue unless it accepts the port.
TEST(FirewallReading, FindsWhatDropsUdpPort5000ComingIn) {
  // The opening of an input-hook chain whose policy is accept; each case adds its rule lines and
  // closes the braces. The removal advice names the rule by family, table, chain and the number
  // after "# handle".
  const std::string inputChain =
      "table inet fw { # handle 1\n"
      "\tchain input { # handle 1\n"
      "\t\ttype filter hook input priority filter; policy accept;\n";
  // In "nft policy drop", the set's element list runs over two lines, so the reader must take it
  // as part of the set and not as rules.
  const std::vector<FirewallCase> cases = {
      {"nft port rule",
       true,
       inputChain + "\t\tudp dport 5000 counter packets 3 bytes 99 drop # handle 4\n\t}\n}\n",
       {"nft delete rule inet fw input handle 4"}},
      {"nft port set",
       true,
       inputChain + "\t\tudp dport { 22, 5000 } reject # handle 5\n\t}\n}\n",
       {"nft delete rule inet fw input handle 5"}},
      {"nft range",
       true,
       inputChain + "\t\tudp dport 4000-6000 drop # handle 6\n\t}\n}\n",
       {"nft delete rule inet fw input handle 6"}},
      {"nft all of udp",
       true,
       inputChain + "\t\tmeta l4proto udp drop # handle 7\n\t}\n}\n",
       {"nft delete rule inet fw input handle 7"}},
      {"nft tcp only", true, inputChain + "\t\ttcp dport 5000 drop # handle 8\n\t}\n}\n", {}},
      {"nft other port", true, inputChain + "\t\tudp dport 5001 drop # handle 8\n\t}\n}\n", {}},
      {"nft other interface",
       true,
       inputChain + "\t\tiifname \"eth9\" udp dport 5000 drop # handle 9\n\t}\n}\n",
       {}},
      {"nft accepted before",
       true,
       inputChain +
           "\t\tudp dport 5000 accept # handle 2\n\t\tudp dport 5000 drop # handle 3\n\t}\n}\n",
       {}},
      {"nft output chain",
       true,
       "table ip t {\n\tchain out {\n\t\ttype filter hook output priority 0; policy accept;\n"
       "\t\tudp dport 5000 drop\n\t}\n}\n",
       {}},
      {"nft policy drop",
       true,
       "table inet fw {\n\tset ports {\n\t\ttype inet_service\n\t\telements = { 22,\n\t\t\t80 "
       "}\n\t}\n"
       "\tchain input {\n\t\ttype filter hook input priority filter; policy drop;\n"
       "\t\ttcp dport @ports accept\n\t}\n}\n",
       {"nft insert rule inet fw input udp dport 5000 accept"}},
      {"nft policy drop, port accepted",
       true,
       "table inet fw {\n\tchain input {\n\t\ttype filter hook input priority filter; policy "
       "drop;\n"
       "\t\tudp dport 5000 accept\n\t}\n}\n",
       {}},
      {"iptables port rule",
       false,
       "*filter\n:INPUT ACCEPT [0:0]\n-A INPUT -p udp -m udp --dport 5000 -j DROP\nCOMMIT\n",
       {"iptables -D INPUT -p udp -m udp --dport 5000 -j DROP"}},
      {"iptables multiport in raw",
       false,
       "*raw\n:PREROUTING ACCEPT [0:0]\n-A PREROUTING -p udp -m multiport --dports 53,5000 -j "
       "DROP\n",
       {"iptables -t raw -D PREROUTING -p udp -m multiport --dports 53,5000 -j DROP"}},
      {"iptables other interface",
       false,
       "*filter\n-A INPUT -i eth9 -p udp --dport 5000 -j DROP\n",
       {}},
      {"iptables negated port", false, "*filter\n-A INPUT -p udp ! --dport 5000 -j DROP\n", {}},
      {"iptables policy drop",
       false,
       "*filter\n:INPUT DROP [0:0]\n-A INPUT -p tcp --dport 22 -j ACCEPT\n",
       {"iptables -I INPUT -p udp --dport 5000 -j ACCEPT"}},
      {"iptables policy drop, port accepted",
       false,
       "*filter\n:INPUT DROP [0:0]\n-A INPUT -p udp --dport 5000 -j ACCEPT\n",
       {}},
  };
  // SCOPED_TRACE tags each failure with the case name, so a mismatch shows which ruleset it came
  // from.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reading = c.nft ? ReadNftRuleset(c.text, "pc0") : ReadIptablesSave(c.text, "pc0");
    std::vector<std::string> advice;
    for (const auto& issue : reading.issues) {
      // Advice is compared as its English text, one entry per issue in the order the reading lists
      // them.
      advice.push_back(TextIn(Language::English, issue.advice));
    }
    EXPECT_EQ(advice, c.advice);
  }
}

// Tools that print what a test says, by program name; a missing one is not installed.
ToolRunner Tools(std::map<std::string, ToolOutput> tools, std::vector<std::string>* asked) {
  // Records each program asked for by argv[0] and answers with the output the test gave it; a name
  // that is not in the map gets a default ToolOutput, which is how "not installed" is shown.
  return [tools, asked](const std::vector<std::string>& argv) {
    asked->push_back(argv[0]);
    auto it = tools.find(argv[0]);
    return it == tools.end() ? ToolOutput{} : it->second;
  };
}

// nft is always asked first, and iptables-save only when nft gave no reading. When neither reads,
// `why` joins each tool's reason, and needsRoot is set in the case where the refusal text asks for
// root.
TEST(FirewallReading, TakesNftElseIptablesElseSaysWhyAndWhetherRootWouldHelp) {
  const std::string dropRule = "*filter\n-A INPUT -p udp -m udp --dport 5000 -j DROP\n";
  // The output given to a tool that refuses, with the root message that "both refused" expects to
  // find quoted in `why`.
  const ToolOutput refused{true, 1, "", "Operation not permitted (you must be root)\n"};
  struct Case {
    const char* name;
    std::map<std::string, ToolOutput> tools;
    std::vector<std::string> asked;
    // An empty source means no reading was made, which is compared against an absent
    // state.reading.
    std::string source;  // empty: not read
    std::string why;
    bool needsRoot;
  };
  const std::vector<Case> cases = {
      {"nft reads", {{"nft", {true, 0, "", ""}}}, {"nft"}, "nft", "", false},
      {"iptables after a refused nft",
       {{"nft", refused}, {"iptables-save", {true, 0, dropRule, ""}}},
       {"nft", "iptables-save"},
       "iptables",
       "",
       false},
      {"both refused",
       {{"nft", refused}},
       {"nft", "iptables-save"},
       "",
       "nft: Operation not permitted (you must be root); iptables-save is not installed",
       true},
      {"neither installed", {}, {"nft", "iptables-save"}, "", "nft is not installed", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    const FirewallState state = ReadFirewallWith(Tools(c.tools, &asked), "pc0");
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(state.reading ? state.reading->source : "", c.source);
    // Only the iptables case carries a ruleset (dropRule), which must yield its single issue.
    if (c.source == "iptables") {
      EXPECT_EQ(state.reading->issues.size(), 1u);
    }
    // `why` is checked by containment, so the empty `why` of the cases that read passes.
    EXPECT_NE(TextIn(Language::English, state.why).find(c.why), std::string::npos)
        << TextIn(Language::English, state.why);
    EXPECT_EQ(state.needsRoot, c.needsRoot);
    // On Linux the advice list stays empty in every case; the state tells whether root is needed
    // through needsRoot instead.
    EXPECT_TRUE(state.advice.Empty()) << "Linux advises by needsRoot";
  }
}

}  // namespace
}  // namespace tovik
