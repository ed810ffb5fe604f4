#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tovik::sim {

// The parameter keywords a module knows, in the order a dump lists them. VER is read-only.
inline constexpr auto kKeywords =
    std::to_array<std::string_view>({"MODEL", "GATEWAY", "MASK", "IP", "DIP", "PORT", "DPORT",
                                     "DCHP", "NAME", "UART", "MAC", "VER"});

bool IsKeyword(std::string_view key);

// Misbehaviour switched on per module from the command line.
struct Faults {
  bool silent = false;     // receives and logs, never answers
  int badQueries = 0;      // the next N query answers lack "+KEYWORD"
  int delayMs = 0;         // every answer leaves this much later
  bool duplicate = false;  // every answer is sent twice
  int splitGapMs = -1;     // serial: answer in two writes this far apart; -1 off
  int byteGapMs = -1;      // serial: answer one byte per write, this far apart; -1 off
  int junk = 0;            // junk datagrams (serial: junk bytes) before each answer
  bool echo = false;       // serial: every command line is sent back as it arrives
  std::optional<std::string> wrongAddress;  // envelope names this address instead of the module's
  std::set<std::string> refused;            // keywords whose set is acknowledged but not stored
  std::set<std::string> lostAcks;           // keywords whose set is stored but its OK never sent
  // AT, DEFAULT or keywords: the next answer to that command (a query or a set of the keyword) is
  // lost on the way, once per time named; the command itself is carried out.
  std::multiset<std::string> loseOnce;
};

// Everything the command line says about one module.
struct ModuleSpec {
  std::string ip;                              // empty for the serial module
  std::map<std::string, std::string> factory;  // overrides of the built-in factory values
  Faults faults;
  char separator = ':';
  bool unicast = false;  // answer to the sender instead of 255.255.255.255
  bool lenient = false;  // store set values without checking their form
};

// One module's parameters and its command interpreter. Pure logic: no I/O, no time.
class Module {
 public:
  // `address` is the module address text (its MAC unless the module's factory values say
  // otherwise).
  Module(ModuleSpec spec, std::string address);

  struct Outcome {
    std::string reply;     // the reply text, CR LF included
    bool changed = false;  // a parameter changed
    std::string note;      // why a set was refused or not stored, for the log
    bool lost = false;     // the answer is lost on the way: nothing is sent
  };

  // Runs one command line (without its CR LF) and returns the answer.
  Outcome Execute(std::string_view command);

  // The address text the module answers to and signs its answers with; the MAC parameter.
  const std::string& Address() const { return params_.at("MAC"); }
  const std::map<std::string, std::string>& Params() const { return params_; }
  const ModuleSpec& Spec() const { return spec_; }
  Faults& MutableFaults() { return spec_.faults; }

 private:
  static std::string LossKey(std::string_view command);
  Outcome Run(std::string_view command);
  Outcome Query(const std::string& key);
  Outcome Set(const std::string& key, std::string_view value);

  ModuleSpec spec_;
  std::map<std::string, std::string> factory_;
  std::map<std::string, std::string> params_;
};

// Whether `value` has the form a module accepts for `key` (one digit in range, dotted quad, port
// number, UART quadruple, MAC text, device name of at most 15 bytes).
bool ValidValue(std::string_view key, std::string_view value);

}  // namespace tovik::sim
