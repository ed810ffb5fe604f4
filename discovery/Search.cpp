/*
 * Builds the search request and takes a search's datagrams into either a ModuleTable (window) or a
 * ModuleList (command line), filtering by the SearchListing chosen. Start must run before each
 * search: it resets the ignored and warning counts, the full-list flag and the per-search warning
 * records. For each datagram, Take makes a fresh warner that says a shared-address warning or
 * counts the answer once. The adapter helpers match a name against an adapter's interface name,
 * description, address or line.
 */
#include "discovery/Search.h"

#include "protocol/Envelope.h"

namespace tovik {

std::string SearchRequest(const std::string& localMac) {
  return "<" + std::string(kSearchAddress) + ">,<" + localMac + ">,AT\r\n";
}

SearchIntake::SearchIntake(ModuleTable& table, SearchListing listing, Warn warn)
    : table_(&table), listing_(listing), warn_(std::move(warn)) {}

SearchIntake::SearchIntake(ModuleList& list, Warn warn)
    : list_(&list), listing_(SearchListing::ModuleAnswers), warn_(std::move(warn)) {}

void SearchIntake::Start() {
  if (table_) table_->ClearSeenReplies();
  ignored_ = 0;
  listFull_ = false;
  said_.clear();
  boxes_.clear();
  warningsCounted_ = 0;
}

WarnShared SearchIntake::Warner(bool& counted) {
  // `counted` lives in Take's frame, so an answer drawing several suppressed warnings adds one to
  // the count, and the returned warner must not outlive that call.
  auto countOnce = [this, &counted] {
    if (counted) return;
    counted = true;
    ++warningsCounted_;
  };
  if (listing_ == SearchListing::EveryDatagram) {
    return [this, countOnce](const SharedAddressWarning& warning) {
      int& said = boxes_[warning.about];
      // The window says up to eight warnings per IP or module address in one search, and from the
      // ninth on it counts the answer instead.
      if (said >= kWindowWarningsPerAddress) return countOnce();
      ++said;
      warn_(warning.text());
    };
  }
  return [this, countOnce](const SharedAddressWarning& warning) {
    // The command line says only the first warning about each IP or module address.
    if (said_.insert(warning.about).second) return warn_(warning.text());
    countOnce();
  };
}

std::optional<std::string> SearchIntake::Take(const Datagram& datagram) {
  // A flood is mostly what no module answers: it is turned away before anything is copied.
  if (listing_ == SearchListing::ModuleAnswers && !IsModuleAnswer(datagram)) {
    ++ignored_;
    return std::nullopt;
  }
  const std::string address = datagram.ModuleAddress();
  // The list does its own repeat check, so the table's seen-reply and Holds checks do not apply.
  if (list_) return TakeIntoList(datagram, address);
  if (listing_ == SearchListing::EveryDatagram) {
    const auto envelope = ReadEnvelope(datagram.bytes);
    // Search requests are dropped, and so is any datagram whose module address was already seen in
    // this search.
    if (envelope && IsSearchRequest(*envelope)) return std::nullopt;
    if (table_->CheckSeenReply(address)) return std::nullopt;
    table_->RecordSeenReply(address);
  } else if (table_->Holds(datagram.ip, address)) {
    return std::nullopt;
  }
  // A warning box runs the loop: the flag lives in this call, whatever arrives meanwhile.
  bool counted = false;
  return table_->AddModule(datagram.ip, datagram.port, address, Warner(counted));
}

std::optional<std::string> SearchIntake::TakeIntoList(const Datagram& datagram,
                                                      const std::string& address) {
  bool counted = false;
  switch (list_->Add(datagram.ip, datagram.port, address, Warner(counted))) {
    case ModuleList::Added::New:
      return IpToText(datagram.ip) + ":" + address;
    case ModuleList::Added::Full:
      // Said once per search with the list's size; Start clears the flag.
      if (!listFull_) warn_(Text("search.list_full", {{"n", std::to_string(list_->Size())}}));
      listFull_ = true;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool SearchIntake::IsModuleAnswer(const Datagram& datagram) {
  const auto envelope = ReadEnvelope(datagram.bytes);
  return envelope && AnswersSearch(*envelope);
}

std::string AdapterLine(const AdapterInfo& adapter) {
  return adapter.description + ":" + adapter.address;
}

bool AdapterNamed(const AdapterInfo& adapter, const std::string& name) {
  // An empty name matches no adapter, even one with empty fields.
  if (name.empty()) return false;
  // The full line is compared only when a description exists, so an adapter without one is not
  // matched by ":" and its address.
  return adapter.name == name || adapter.description == name || adapter.address == name ||
         (!adapter.description.empty() && AdapterLine(adapter) == name);
}

const AdapterInfo* FindAdapter(const std::vector<AdapterInfo>& adapters, const std::string& name) {
  for (const auto& adapter : adapters) {
    // Several adapters may match; the first in vector order wins.
    if (AdapterNamed(adapter, name)) return &adapter;
  }
  return nullptr;
}

Message NoAdapterNamed(const std::string& name) {
  return Message("search.no_adapter_named", {{"name", name}});
}

}  // namespace tovik
