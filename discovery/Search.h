#pragma once
// The module search for every face: the request, the intake of what comes back into a module table,
// and the choice of the adapter a search goes out on.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "discovery/ModuleList.h"
#include "discovery/ModuleTable.h"
#include "discovery/UdpChannel.h"
#include "platform/HostFacts.h"
#include "platform/Texts.h"

namespace tovik {

// The search request: one datagram to every module on the segment, with the all-zero module address
// and the PC's own MAC text (empty when unknown) in its second field.
std::string SearchRequest(const std::string& localMac);

// A search request lost on the way, or an answer lost, would cost a module: while modules are
// missing, the request goes out again every kSearchResendMs, at most kSearchRounds times in all,
// each round within the search's wait.
inline constexpr int kSearchResendMs = 300;
inline constexpr int kSearchRounds = 3;

// Which datagrams a search lists. A stated choice per face, since the two faces serve different
// operators:
enum class SearchListing {
  // The window: every datagram that arrives while the search runs is listed, whoever sent it and
  // whatever it holds; a module answering twice is listed twice, with the warning two modules
  // sharing an address draw. The operator sees all that is on the segment, strangers included.
  EveryDatagram,
  // The command line: only a module's answer ("<address>,OK") lists a module, and an answer
  // repeated by the same module at the same address is that module again. Everything else is
  // counted as ignored, so scripts get a list of modules only.
  ModuleAnswers,
};

// Takes the datagrams of one search into a module table.
class SearchIntake {
 public:
  using Warn = std::function<void(const std::string& text)>;
  SearchIntake(ModuleTable& table, SearchListing listing, Warn warn);
  // The command line's: module answers only, into a list that grows as modules answer (the
  // window's table holds 256).
  SearchIntake(ModuleList& list, Warn warn);

  // A new search: the seen replies are forgotten, the ignored count restarts. The module table is
  // emptied by its owner (the window empties it even when nothing can be sent).
  void Start();
  // Takes one datagram in. nullopt: the datagram is dropped (not listed, and the window does not
  // interpret it either). Otherwise the list line of the entry added, empty when nothing was added.
  std::optional<std::string> Take(const Datagram& datagram);
  // Datagrams a ModuleAnswers search did not list because they were no module's answer.
  std::uint64_t Ignored() const { return ignored_; }
  // Answers whose shared-address warnings were not said. The command line says a warning once per
  // IP or module address it is about and counts the answers that would repeat it. The window says
  // every warning its design draws (a segment's real duplicates, each pair in its own box), up to
  // kWindowWarningsPerAddress about one IP or module address in one search, and counts the answers
  // past them: only a flood is cut.
  std::uint64_t WarningsCounted() const { return warningsCounted_; }
  static constexpr int kWindowWarningsPerAddress = 8;

 private:
  static bool IsModuleAnswer(const Datagram& datagram);
  std::optional<std::string> TakeIntoList(const Datagram& datagram, const std::string& address);
  // The warn of one answer: says what may be said, counts the answer once otherwise.
  WarnShared Warner(bool& counted);

  ModuleTable* table_ = nullptr;
  ModuleList* list_ = nullptr;
  bool listFull_ = false;
  SearchListing listing_;
  Warn warn_;
  std::uint64_t ignored_ = 0;
  std::unordered_set<std::string> said_;
  std::unordered_map<std::string, int>
      boxes_;  // the window's warnings said, by what they are about
  std::uint64_t warningsCounted_ = 0;
};

// The adapter line the window's list shows and the command line accepts: description ":" address.
std::string AdapterLine(const AdapterInfo& adapter);
// Whether `name` names the adapter: its interface name, its description, its address or its line.
bool AdapterNamed(const AdapterInfo& adapter, const std::string& name);
// The first of `adapters` that `name` names; nullptr when none does.
const AdapterInfo* FindAdapter(const std::vector<AdapterInfo>& adapters, const std::string& name);
// What is said when no adapter has the name given.
Message NoAdapterNamed(const std::string& name);

}  // namespace tovik
