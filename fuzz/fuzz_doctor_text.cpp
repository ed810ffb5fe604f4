// The texts the doctor reads from the system, of any shape: `nft -a list ruleset`, `iptables-save`,
// a kernel connection table (/proc/net/udp and its kin) and a process's command line. Each reader
// finds no more than the text holds: a firewall issue per line at most (plus a chain's policy), a
// port-5000 socket per line, a command line no longer than its bytes and without a NUL.
//
// Input: a selector byte, then the text.

#include <algorithm>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/linux/Firewall.h"
#include "platform/linux/KernelTables.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  using fuzz::Require;
  fuzz::Input input(data, size);
  const unsigned char selector = input.Byte();
  const std::string text(input.Rest());
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  static const char* const kProtocols[] = {"udp", "udp6", "tcp", "tcp6"};
  switch (selector % 4) {
    case 0:
    case 1: {
      const FirewallReading reading =
          selector % 4 == 0 ? ReadNftRuleset(text, "pc0") : ReadIptablesSave(text, "pc0");
      Require(reading.chains >= 0 && static_cast<std::size_t>(reading.chains) <= lines,
              "no more chains than lines");
      Require(reading.issues.size() <= 2 * lines, "no more issues than the rules and policies");
      for (const auto& issue : reading.issues) {
        Require(!issue.rule.Empty() && !issue.advice.Empty(), "an issue says what and how");
      }
      break;
    }
    case 2: {
      const auto holders = Port5000SocketsIn(text, kProtocols[selector / 4 % 4]);
      Require(holders.size() <= lines, "a socket per line at most");
      for (const auto& h : holders) Require(h.pid == -1, "a table alone names no process");
      break;
    }
    default: {
      const std::string program = ProgramFromCmdline(text);
      Require(program.size() <= text.size(), "a command line no longer than its bytes");
      Require(program.find('\0') == std::string::npos, "no NUL in a command line");
      break;
    }
  }
  return 0;
}
