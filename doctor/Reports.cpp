// The diagnosis's reports: each step of a round turned into findings with evidence and advice.

#include <algorithm>

#include "discovery/Search.h"
#include "doctor/Datagrams.h"
#include "doctor/Diagnosis.h"
#include "doctor/Round.h"
#include "doctor/Words.h"
#include "platform/Escape.h"

namespace tovik {

using namespace doctor;

namespace {

// Datagrams listed one by one; the rest are summed up.
constexpr std::size_t kMaxListed = 40;

}  // namespace

void SearchDiagnosis::ReportSend(const Round& round) {
  // Without a bound socket nothing was sent; ReportSummary gives the free-port advice for that
  // case.
  if (round.bindError) return;
  const std::string on = interfaces_[round.adapter].name;
  // A failed send gets one failing finding with the error's meaning and no echo or resend
  // findings.
  if (!round.sent) {
    Add("send", false,
        Message("doctor.send.failed", {{"adapter", on}, {"why", ErrorMeaning(round.sendError)}}),
        Message("doctor.send.check_route", {{"adapter", on}}));
    return;
  }
  const std::string bytes = std::to_string(round.request.size());
  // The echo is the request itself heard back on port 5000 from the PC's own address.
  if (round.EchoCame()) {
    Add("send", true,
        Message("doctor.send.echo",
                {{"bytes", bytes}, {"adapter", on}, {"ip", Dotted(round.localIp)}}));
  } else {
    Add("send", false, Message("doctor.send.no_echo", {{"bytes", bytes}, {"adapter", on}}),
        Message("doctor.send.look_firewall"));
  }
  // Added in both echo cases; the message id picks singular or plural wording from the resend
  // count.
  Add("send", true,
      Message(round.rounds > 1 ? "doctor.send.rounds" : "doctor.send.one_round",
              {{"rounds", std::to_string(round.rounds)}, {"ms", std::to_string(kSearchResendMs)}}));
}

void SearchDiagnosis::ReportDatagrams(const Round& round) {
  const auto others = round.Others();
  std::size_t listed = 0;
  for (const auto* h : others) {
    // The post-increment compares before counting, so datagrams 0 to 39 are listed and the 41st
    // ends the loop.
    if (listed++ == kMaxListed) break;
    const Message from("doctor.datagram.from",
                       {{"from", Dotted(h->ip) + ":" + std::to_string(h->port)},
                        {"size", Count(h->bytes.size(), "byte")},
                        {"content", Shown(h->bytes)}});
    switch (FormOf(h->bytes)) {
      case DatagramForm::ModuleReply:
        Add("datagram", true, Message("doctor.datagram.reply", {{"from", from}}));
        break;
      case DatagramForm::SearchRequest:
        Add("datagram", true, Message("doctor.datagram.search", {{"from", from}}),
            Message("doctor.datagram.search_advice"));
        break;
      // Only datagrams of neither known form make a failing finding; replies and other search
      // requests pass.
      case DatagramForm::Foreign:
        Add("datagram", false, Message("doctor.datagram.foreign", {{"from", from}}),
            Message("doctor.datagram.foreign_advice", {{"ip", Dotted(h->ip)}}));
        break;
    }
  }
  // Everything not listed, plus what was only counted past Round::kMaxKept. Example: 50 others and
  // 3 uncounted give 10 + 3 = 13.
  const std::size_t more = others.size() - std::min(others.size(), kMaxListed) + round.uncounted;
  if (more) {
    Add("datagram", false,
        Message("doctor.datagram.more", {{"count", Count(more, "more_datagram")}}),
        Message("doctor.datagram.flood"));
  }
}

void SearchDiagnosis::ReportModules(const Round& round) {
  const auto& adapter = interfaces_[round.adapter];
  // The PC's address and every answering module's address are taken up front, so no suggestion
  // repeats one of them.
  std::vector<std::uint32_t> taken = {*adapter.address};
  for (const auto& m : modules_) taken.push_back(ParseIp(m.ip));
  for (const auto& m : modules_) {
    if (m.inSubnet) continue;
    const std::string suggestion = FreeAddressIn(adapter, taken);
    // Each suggestion is reserved at once, so two modules outside the subnet are given different
    // addresses.
    if (!suggestion.empty()) taken.push_back(ParseIp(suggestion));
    Add("subnet", false,
        Message("doctor.subnet.outside", {{"mac", EscapeControls(m.address)},
                                          {"ip", m.ip},
                                          {"adapter", adapter.name},
                                          {"subnet", SubnetText(adapter)}}),
        suggestion.empty()
            ? Message("doctor.subnet.give_address", {{"subnet", SubnetText(adapter)}})
            : Message("doctor.subnet.give_address_such_as",
                      {{"subnet", SubnetText(adapter)},
                       {"suggestion", suggestion},
                       {"mac", EscapeControls(m.address)},
                       {"mask", Dotted(MaskOf(adapter.prefix))}}));
  }
}

namespace {

bool SameDatagram(const TappedDatagram& t, const SearchDiagnosis::Round& round, std::size_t i) {
  const auto& h = round.heard[i];
  return h.ip == t.fromIp && h.port == t.fromPort && h.bytes == t.payload;
}

// Datagrams the tap saw arriving from other addresses that the socket never got.
std::vector<const TappedDatagram*> DroppedIn(const SearchDiagnosis::Round& round) {
  // Each heard datagram can match at most one tapped datagram, so two identical arrivals need two
  // copies on the socket to count as received.
  std::vector<bool> matched(round.heard.size(), false);
  std::vector<const TappedDatagram*> dropped;
  for (const auto& t : round.tapped) {
    // The PC's own broadcast seen by the tap is not an arrival from another address.
    if (t.fromIp == round.localIp) continue;
    bool found = false;
    for (std::size_t i = 0; i < round.heard.size() && !found; ++i) {
      if (!matched[i] && SameDatagram(t, round, i)) matched[i] = found = true;
    }
    // The socket keeps only so many under a flood; past that nothing can be told.
    if (!found && round.heard.size() < SearchDiagnosis::Round::kMaxKept) dropped.push_back(&t);
  }
  return dropped;
}

Message FromList(const std::vector<const TappedDatagram*>& datagrams) {
  std::vector<Message> items;
  for (const auto* d : datagrams) {
    // Stops after nine items, so ListOf with limit 8 sees more than eight and replaces the ninth
    // with "...".
    if (items.size() > 8) break;
    const std::string from = Dotted(d->fromIp) + ":" + std::to_string(d->fromPort);
    items.push_back(FormOf(d->payload) == DatagramForm::ModuleReply
                        ? Message("doctor.dropped.reply_item", {{"from", from}})
                        : Literal(from));
  }
  return ListOf(std::move(items), 8);
}

}  // namespace

void SearchDiagnosis::ReportDropped(const Round& round) {
  if (round.bindError) return;
  const auto& adapter = interfaces_[round.adapter];
  if (!round.tapError.Empty()) {
    // When the tap could not run, the link comparison is reported as not checked, with
    // TapUnchecked's advice if it returns any, else the run-as-root advice.
    const auto unchecked = network_.TapUnchecked();
    NotChecked(
        "link", !unchecked,
        Message("doctor.link.not_compared", {{"adapter", adapter.name}, {"why", round.tapError}}),
        unchecked ? unchecked->advice : Message("doctor.link.run_as_root"));
    return;
  }
  std::size_t arrived = 0;
  // Counts tapped datagrams from other addresses; the bool adds as 0 or 1.
  for (const auto& t : round.tapped) arrived += t.fromIp != round.localIp;
  const auto dropped = DroppedIn(round);
  // With nothing arriving at all there is nothing to compare, so no dropped finding follows.
  if (arrived == 0) {
    Add("link", false, Message("doctor.link.nothing", {{"adapter", adapter.name}}),
        Message("doctor.link.nothing_advice", {{"adapter", adapter.name}}));
    return;
  }
  if (dropped.empty()) {
    Add("link", true,
        Message("doctor.link.all_reached",
                {{"adapter", adapter.name}, {"n", std::to_string(arrived)}}));
    return;
  }
  bool foreign = std::any_of(dropped.begin(), dropped.end(), [&](const TappedDatagram* d) {
    return !InSubnet(d->fromIp, adapter);
  });
  Message advice("doctor.dropped.something");
  // A firewall issue takes the blame first; only without one does a dropped sender outside the
  // subnet point to the reverse-path filter.
  if (firewallRead_ && !firewall_.issues.empty()) {
    advice = Message("doctor.dropped.firewall");
  } else if (foreign) {
    advice = Message("doctor.dropped.rp_filter");
  }
  Add("dropped", false,
      Message("doctor.dropped.evidence", {{"count", Count(dropped.size(), "datagram")},
                                          {"adapter", adapter.name},
                                          {"list", FromList(dropped)}}),
      advice);
}

void SearchDiagnosis::ReportFirewall() {
  if (!firewallRead_) {
    // Advice precedence: the advice stored with the failed read, then run-as-root when root was
    // needed, else installing nft.
    NotChecked("firewall", firewallNeedsRoot_,
               Message("doctor.firewall.unread", {{"why", firewallWhy_}}),
               !firewallAdvice_.Empty() ? firewallAdvice_
               : firewallNeedsRoot_     ? Message("doctor.firewall.run_as_root")
                                        : Message("doctor.firewall.install_nft"));
    return;
  }
  if (firewall_.issues.empty()) {
    Add("firewall", true,
        Message("doctor.firewall.clear",
                {{"source", firewall_.source},
                 {"chains", Count(static_cast<std::size_t>(firewall_.chains), "chain")},
                 {"adapter", interfaces_[chosen_].name}}));
    return;
  }
  // One failing finding per rule found, each with its own advice.
  for (const auto& issue : firewall_.issues) {
    Add("firewall", false,
        Message("doctor.firewall.drops", {{"source", firewall_.source}, {"rule", issue.rule}}),
        issue.advice);
  }
}

void SearchDiagnosis::ReportReversePath(const Round& round) {
  const auto& adapter = interfaces_[round.adapter];
  std::vector<std::uint32_t> foreign;
  // Collects each distinct source outside the adapter's subnet, other than the PC, in the order
  // first seen in heard and then tapped.
  auto note = [&](std::uint32_t ip) {
    if (ip != round.localIp && !InSubnet(ip, adapter) &&
        std::find(foreign.begin(), foreign.end(), ip) == foreign.end()) {
      foreign.push_back(ip);
    }
  };
  for (const auto& h : round.heard) note(h.ip);
  for (const auto& t : round.tapped) note(t.fromIp);
  // With every source inside the subnet the filter cannot matter, so no finding is added.
  if (foreign.empty()) return;
  std::vector<Message> listed;
  for (auto ip : foreign) listed.push_back(Literal(Dotted(ip)));
  const Message sources = ListOf(std::move(listed));
  const auto filter = network_.ReversePathFilter(adapter.name);
  if (!filter) {
    // An unreadable filter setting is still reported as passing, naming the foreign sources.
    Add("rp_filter", true,
        Message(
            "doctor.rp.unread",
            {{"subnet", SubnetText(adapter)}, {"sources", sources}, {"adapter", adapter.name}}));
    return;
  }
  const Message value("doctor.rp.value", {{"adapter", adapter.name},
                                          {"effective", std::to_string(filter->Effective())},
                                          {"all", std::to_string(filter->all)},
                                          {"interface", std::to_string(filter->interface)}});
  const auto dropped = DroppedIn(round);
  const bool foreignDropped =
      std::any_of(dropped.begin(), dropped.end(),
                  [&](const TappedDatagram* d) { return !InSubnet(d->fromIp, adapter); });
  // Fails only when the filter is on, a sender outside the subnet was seen by the tap but not by
  // the socket, and no firewall issue explains it, matching the precedence in ReportDropped.
  if (filter->Effective() != 0 && foreignDropped && !(firewallRead_ && !firewall_.issues.empty())) {
    Add("rp_filter", false,
        Message("doctor.rp.drops", {{"value", value},
                                    {"sources", sources},
                                    {"subnet", SubnetText(adapter)},
                                    {"adapter", adapter.name}}),
        Message("doctor.rp.relax", {{"subnet", SubnetText(adapter)}, {"adapter", adapter.name}}));
    return;
  }
  Add("rp_filter", true,
      Message(filter->Effective() != 0 ? "doctor.rp.reached_strict" : "doctor.rp.reached",
              {{"value", value}, {"subnet", SubnetText(adapter)}, {"sources", sources}}));
}

void SearchDiagnosis::ReportOtherAdapters() {
  for (const auto& other : others_) {
    const auto& s = interfaces_[other.adapter];
    // An adapter searched without answers passes; one that found modules fails, since they are not
    // on the chosen adapter.
    if (other.modules.empty()) {
      Add("other-adapter", true,
          Message("doctor.other.nothing", {{"adapter", s.name}, {"address", AddressText(s)}}));
      continue;
    }
    std::vector<Message> list;
    for (const auto& m : other.modules)
      list.push_back(Literal(m.ip + " " + EscapeControls(m.address)));
    Add("other-adapter", false,
        Message("doctor.other.found", {{"chosen", interfaces_[chosen_].name},
                                       {"count", Count(other.modules.size(), "module")},
                                       {"adapter", s.name},
                                       {"address", AddressText(s)},
                                       {"list", ListOf(std::move(list))}}),
        Message("doctor.other.search_there", {{"adapter", s.name}}));
  }
}

void SearchDiagnosis::ReportSummary(const Round& round) {
  const std::string on = interfaces_[round.adapter].name;
  const std::string ms = std::to_string(options_.waitMs);
  // Any answering module makes the summary pass, with the count and the wait in milliseconds.
  if (!modules_.empty()) {
    Add("replies", true,
        Message("doctor.replies.answered",
                {{"count", Count(modules_.size(), "module")}, {"adapter", on}, {"ms", ms}}));
    return;
  }
  // A bind error gets the free-port advice, since no search went out on that adapter.
  Add("replies", false, Message("doctor.replies.none", {{"adapter", on}, {"ms", ms}}),
      round.bindError ? Message("doctor.replies.free_port")
                      : Message("doctor.replies.why", {{"adapter", on}}));
}

}  // namespace tovik
