/*
 * Runs the search diagnosis as a short chain of steps on the event loop. It first chooses the
 * adapter and looks at the adapters, port 5000 and the firewall. It then opens a round on the
 * chosen adapter: bind, broadcast the request, resend while nothing answers, and collect datagrams
 * from the socket and, where one opens, a tap. When that round yields no module, it may walk the
 * other adapters one round at a time. Finish turns everything gathered into findings. Every
 * delayed callback holds a weak reference to alive_ and returns once the object is gone.
 */
#include "doctor/Diagnosis.h"

#include <algorithm>

#include "discovery/Search.h"
#include "doctor/Datagrams.h"
#include "doctor/Round.h"
#include "doctor/Words.h"
#include "platform/Escape.h"
#include "platform/Posix.h"
#include "platform/Texts.h"
#include "transport/Cmsocket.h"

namespace tovik {

using namespace doctor;

namespace {

constexpr std::uint16_t kPort = 5000;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
// A round keeps at most this many received datagrams and at most this many tapped ones.
constexpr std::size_t kMaxKept = SearchDiagnosis::Round::kMaxKept;

}  // namespace

SearchDiagnosis::SearchDiagnosis(EventLoop& loop, SocketApi& sockets, HostFacts& host,
                                 NetworkFacts& network, DiagnosisOptions options)
    : loop_(loop),
      sockets_(sockets),
      host_(host),
      network_(network),
      options_(std::move(options)) {}

// Marks the object dead first, so a callback that still holds a weak reference to alive_ does
// nothing. The round still listening is then ended, which cancels its timers and closes its socket
// and tap.
SearchDiagnosis::~SearchDiagnosis() {
  *alive_ = false;
  if (current_) EndRound(*current_);
}

void SearchDiagnosis::Add(std::string kind, bool ok, Message evidence, Message advice) {
  findings_.push_back({std::move(kind), ok, std::move(evidence), std::move(advice)});
}

// The finding counts as not ok but also as not checked, and its evidence wraps the given text in a
// "not checked" message whose wording depends on needsRoot.
void SearchDiagnosis::NotChecked(std::string kind, bool needsRoot, Message evidence,
                                 Message advice) {
  findings_.push_back({std::move(kind), false,
                       Message(needsRoot ? "doctor.not_checked_root" : "doctor.not_checked",
                               {{"what", std::move(evidence)}}),
                       std::move(advice), false});
}

// ChooseAdapter always adds exactly one "choice" finding, and LookAtAdapters then adds the adapter
// findings after it. The rotations below move that choice finding behind the adapter findings.
void SearchDiagnosis::Start(std::function<void()> done) {
  onDone_ = std::move(done);
  interfaces_ = network_.Interfaces();
  if (!ChooseAdapter()) {
    // Nothing is sent; the adapters are still worth seeing.
    LookAtAdapters();
    // For example, [choice, eth0, wlan0] becomes [eth0, wlan0, choice]; this works only because
    // findings_ holds at least the choice finding.
    std::rotate(findings_.begin(), findings_.begin() + 1, findings_.end());
    Finish();
    return;
  }
  LookAtAdapters();
  // The choice reads best right after the adapters it chose from.
  std::rotate(findings_.begin(), findings_.begin() + 1, findings_.end());
  // Port findings wait in portFindings_ until Finish, which adds them only when a main round
  // exists. The firewall is read for the adapter just chosen.
  LookAtPort();
  ReadFirewall();
  Listen(chosen_, [this](std::unique_ptr<Round> round) { AfterMainRound(std::move(round)); });
}

// With --adapter, the first interface with an IPv4 address that the option names wins, in
// interface order. Without it, the choice follows the host name's address. Every path adds one
// "choice" finding.
bool SearchDiagnosis::ChooseAdapter() {
  auto usable = [](const InterfaceState& s) { return s.address.has_value(); };
  if (!options_.adapter.empty()) {
    const auto described = host_.Adapters();
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
      const auto& s = interfaces_[i];
      if (!usable(s)) continue;
      // An interface is named either by its own name or dotted address, or by a host-described
      // adapter of the same name that the option matches.
      bool named = AdapterNamed({s.name, "", Dotted(*s.address)}, options_.adapter);
      for (const auto& a : described) {
        named |= a.name == s.name && AdapterNamed(a, options_.adapter);
      }
      if (named) {
        chosen_ = i;
        Add("choice", true,
            Message("doctor.choice.named", {{"adapter", s.name}, {"ip", Dotted(*s.address)}}));
        return true;
      }
    }
    // No usable interface matched. The advice lists every usable interface as "name address", or
    // asks for an address when there is none.
    std::vector<Message> known;
    for (const auto& s : interfaces_) {
      if (usable(s)) known.push_back(Literal(s.name + " " + Dotted(*s.address)));
    }
    adapterUnknown_ = true;
    Add("choice", false,
        Message("doctor.nothing_sent", {{"why", NoAdapterNamed(options_.adapter)}}),
        known.empty() ? Message("doctor.choice.give_address")
                      : Message("doctor.choice.name_one", {{"adapters", ListOf(known)}}));
    return false;
  }
  // The way the window binds port 5000 at start: the address of the host name, or the first LAN
  // address when the name means loopback.
  const std::string name = host_.HostName();
  // Only the first address the host name resolves to is used, and 0 stands for none.
  const auto resolved = host_.ResolveHost(name);
  std::uint32_t ip = resolved.empty() ? 0 : resolved.front();
  Message why("doctor.choice.host_resolves", {{"name", name}, {"ip", Dotted(ip)}});
  if ((ntohl(ip) >> 24) == 127 || ip == 0) {
    const auto lan = host_.FirstLanAddress();
    why = ip == 0 ? Message("doctor.choice.host_no_address", {{"name", name}})
                  : Message("doctor.choice.host_loopback", {{"name", name}, {"ip", Dotted(ip)}});
    ip = lan.value_or(0);
  }
  for (std::size_t i = 0; i < interfaces_.size(); ++i) {
    if (interfaces_[i].address == ip && ip != 0) {
      chosen_ = i;
      Add("choice", true,
          Message("doctor.choice.chosen",
                  {{"adapter", interfaces_[i].name}, {"ip", Dotted(ip)}, {"why", why}}),
          Message("doctor.choice.another"));
      return true;
    }
  }
  // none_held means an address was found but no interface holds it; none means no address was
  // found at all.
  Add("choice", false,
      Message("doctor.nothing_sent",
              {{"why",
                Message(ip ? "doctor.choice.none_held" : "doctor.choice.none", {{"why", why}})}}),
      Message("doctor.choice.bring_up"));
  return false;
}

void SearchDiagnosis::LookAtAdapters() {
  // The adapter at chosen_ is marked as searched, except when an --adapter name matched no
  // interface.
  const bool chosenValid = !adapterUnknown_ && chosen_ < interfaces_.size();
  if (interfaces_.empty()) {
    Add("adapter", false, Message("doctor.adapter.none"), Message("doctor.adapter.connect"));
  }
  for (std::size_t i = 0; i < interfaces_.size(); ++i) {
    const auto& s = interfaces_[i];
    const bool searched = chosenValid && i == chosen_;
    Message broadcast;
    // Without a broadcast address of its own the kernel reports the unicast one.
    if (s.address && s.broadcastAddress && s.broadcastAddress != *s.address) {
      broadcast = Message("doctor.adapter.broadcast", {{"ip", Dotted(s.broadcastAddress)}});
    } else if (s.address) {
      broadcast = Message("doctor.adapter.no_broadcast");
    }
    const Message evidence(
        "doctor.adapter.state",
        {{"name", s.name},
         {"up", Message(s.up ? "doctor.adapter.up" : "doctor.adapter.down")},
         {"carrier", Message(s.carrier ? "doctor.adapter.carrier" : "doctor.adapter.no_carrier")},
         {"address", AddressText(s)},
         {"broadcast", broadcast},
         {"searched", searched ? Message("doctor.adapter.searched") : Message()}});
    // The advice names only the first problem, checked in this order: down, then no carrier, then
    // no address.
    Message advice;
    if (!s.up) {
      advice = Message("doctor.adapter.bring_up", {{"name", s.name}});
    } else if (!s.carrier) {
      advice = Message("doctor.adapter.no_link");
    } else if (!s.address) {
      advice = Message("doctor.adapter.give_address", {{"name", s.name}});
    }
    // The search did not go out on this adapter, so its advice matters only if modules sit behind
    // it.
    if (!advice.Empty() && !searched) {
      advice = Message("doctor.adapter.if_modules_there", {{"advice", advice}});
    }
    // An adapter finding is ok exactly when it needs no advice.
    Add("adapter", advice.Empty(), evidence, advice);
  }
  // Two adapters in one subnet: replies may come back on the other one.
  for (std::size_t i = 0; i < interfaces_.size(); ++i) {
    for (std::size_t j = i + 1; j < interfaces_.size(); ++j) {
      const auto& a = interfaces_[i];
      const auto& b = interfaces_[j];
      if (!a.address || !b.address) continue;
      // The two addresses are compared under the shorter of the two prefixes, so an address inside
      // a wider subnet counts as shared. Each unordered pair is checked once.
      const std::uint32_t mask = MaskOf(std::min(a.prefix, b.prefix));
      if ((*a.address & mask) != (*b.address & mask)) continue;
      Add("adapter", false,
          Message("doctor.adapter.same_subnet", {{"a", a.name},
                                                 {"a_address", AddressText(a)},
                                                 {"b", b.name},
                                                 {"b_address", AddressText(b)}}),
          Message("doctor.adapter.own_subnet"));
    }
  }
}

void SearchDiagnosis::LookAtPort() {
  bool udpHeld = false;
  for (const auto& holder : network_.Port5000Holders()) {
    // This is a prefix test, so any protocol text that begins with "udp" counts as UDP.
    const bool udp = holder.protocol.rfind("udp", 0) == 0;
    const std::string pid = std::to_string(holder.pid);
    // A negative pid means the holding process could not be seen, and its advice then asks for
    // root to name it.
    const Message who = holder.pid >= 0
                            ? Message("doctor.port.process",
                                      {{"pid", pid}, {"program", EscapeControls(holder.program)}})
                            : Message("doctor.port.hidden_process");
    const Message evidence(
        "doctor.port.held",
        {{"protocol", udp ? "UDP" : "TCP"}, {"local", holder.local}, {"who", who}});
    if (udp) {
      udpHeld = true;
      portFindings_.push_back({"port", false, evidence,
                               holder.pid >= 0 ? Message("doctor.port.end_program", {{"pid", pid}})
                                               : Message("doctor.port.root_to_name")});
    } else {
      portFindings_.push_back(
          {"port", true, Message("doctor.port.tcp_harmless", {{"held", evidence}}), {}});
    }
  }
  // "Port free" means that no UDP socket holds port 5000, even when TCP holders were listed.
  if (!udpHeld) portFindings_.push_back({"port", true, Message("doctor.port.free"), {}});
}

void SearchDiagnosis::ReadFirewall() {
  // This runs only after a successful choice, so chosen_ indexes an interface that has an address.
  FirewallState state = network_.ReadFirewall(interfaces_[chosen_].name);
  firewallRead_ = state.reading.has_value();
  if (state.reading) firewall_ = std::move(*state.reading);
  firewallWhy_ = std::move(state.why);
  firewallAdvice_ = std::move(state.advice);
  firewallNeedsRoot_ = state.needsRoot;
}

void SearchDiagnosis::Listen(std::size_t adapter,
                             std::function<void(std::unique_ptr<Round>)> then) {
  // The new round becomes current_. Its request carries the MAC of the address it binds to.
  current_ = std::make_unique<Round>();
  Round& round = *current_;
  round.adapter = adapter;
  round.localIp = *interfaces_[adapter].address;
  round.then = std::move(then);
  round.request = SearchRequest(MacText(host_.MacOfAddress(round.localIp)));
  std::weak_ptr<bool> alive = alive_;
  // Arms the round's end timer. When it fires, the round is first moved out of current_, so the
  // completion can start the next round through Listen.
  auto finishSoon = [this, alive](int delayMs) {
    current_->timer = loop_.After(delayMs, [this, alive] {
      if (alive.expired() || !*alive.lock() || !current_) return;
      auto ended = std::move(current_);
      EndRound(*ended);
      // The completion is moved out of the round before the round is handed over. The completion
      // may drop the round, and that would otherwise destroy the function while it is still
      // running.
      auto then = std::move(ended->then);
      then(std::move(ended));
    });
  };

  round.socket = sockets_.Open(SockKind::Datagram, 0);
  if (round.socket < 0 || sockets_.SetBroadcast(round.socket, true) != 0 ||
      sockets_.Bind(round.socket, {round.localIp, kPort}) != 0) {
    // A failure that reports error 0 is stored as -1, so bindError always marks a failed bind. The
    // round then ends on the next loop turn with nothing sent.
    round.bindError = sockets_.LastError() ? sockets_.LastError() : -1;
    if (round.socket >= 0) sockets_.Close(round.socket);
    round.socket = -1;
    finishSoon(0);
    return;
  }
  // The receive buffer is 1 MiB (1 << 20 bytes), so a burst of replies can queue between loop
  // turns.
  sockets_.SetReceiveBuffer(round.socket, 1 << 20);
  round.socketWatch = sockets_.Watch(loop_, round.socket, [this, alive] {
    if (alive.expired() || !current_ || current_->socket < 0) return;
    Round& r = *current_;
    char buffer[65536];
    SockAddr from;
    // Reads until RecvFrom fails, which takes every waiting datagram. Past kMaxKept, datagrams are
    // only counted in uncounted.
    for (int n; (n = sockets_.RecvFrom(r.socket, buffer, sizeof buffer, &from)) >= 0;) {
      if (r.heard.size() >= kMaxKept) {
        ++r.uncounted;
        continue;
      }
      r.heard.push_back({from.ip, from.port, std::string(buffer, static_cast<std::size_t>(n))});
    }
  });
  // The tap is optional. When it does not open, tapError says why and the round goes on without
  // it.
  round.tap = network_.OpenTap(interfaces_[adapter].name, round.tapError);
  if (round.tap >= 0) {
    round.tapWatch = loop_.WatchReadable(round.tap, [this, alive] {
      if (alive.expired() || !current_ || current_->tap < 0) return;
      for (auto& d : network_.DrainTap(current_->tap)) {
        if (current_->tapped.size() < kMaxKept) current_->tapped.push_back(std::move(d));
      }
    });
  }
  // Only a successful first send counts as round one and starts the resends. Either way the round
  // ends after waitMs.
  round.sent = sockets_.SendTo(round.socket, round.request.data(),
                               static_cast<int>(round.request.size()), {kAllOnes, kPort}) >= 0;
  if (!round.sent) round.sendError = sockets_.LastError();
  round.rounds = round.sent ? 1 : 0;
  if (round.sent) ResendWhileUnanswered(round, loop_.NowMs());
  finishSoon(options_.waitMs);
}

// As the command line's search does: a lost request or answer costs a module only after the last
// round.
void SearchDiagnosis::ResendWhileUnanswered(Round& round, std::int64_t start) {
  // Each resend is due at a fixed offset from the first send (rounds × kSearchResendMs), so a late
  // callback does not push back the sends after it. Resending stops after kSearchRounds sends, or
  // when the next offset would not fall before waitMs.
  const int at = round.rounds * kSearchResendMs;
  if (round.rounds >= kSearchRounds || at >= options_.waitMs) return;
  std::weak_ptr<bool> alive = alive_;
  // A send that is already overdue is scheduled with a delay of 0.
  round.resend = loop_.After(
      static_cast<int>(std::max<std::int64_t>(0, start + at - loop_.NowMs())),
      [this, alive, start] {
        if (alive.expired() || !current_ || current_->socket < 0) return;
        Round& r = *current_;
        // Clearing resend tells EndRound there is no pending timer left to cancel.
        r.resend = 0;
        if (r.ModuleAnswered()) return;
        // A failed resend stops the resends without counting a round.
        if (sockets_.SendTo(r.socket, r.request.data(), static_cast<int>(r.request.size()),
                            {kAllOnes, kPort}) < 0) {
          return;
        }
        ++r.rounds;
        ResendWhileUnanswered(r, start);
      });
}

void SearchDiagnosis::EndRound(Round& round) {
  // Resetting the handles and descriptors lets EndRound run twice harmlessly, once from the timer
  // and once from the destructor.
  if (round.timer) loop_.Cancel(round.timer);
  if (round.resend) loop_.Cancel(round.resend);
  round.timer = round.resend = 0;
  if (round.socket >= 0) {
    char buffer[65536];
    SockAddr from;
    // A final drain keeps datagrams that arrived after the last watch callback, still within
    // kMaxKept.
    for (int n; (n = sockets_.RecvFrom(round.socket, buffer, sizeof buffer, &from)) >= 0;) {
      if (round.heard.size() < kMaxKept) {
        round.heard.push_back(
            {from.ip, from.port, std::string(buffer, static_cast<std::size_t>(n))});
      }
    }
    sockets_.Unwatch(loop_, round.socketWatch);
    sockets_.Close(round.socket);
    // With the socket set to -1, any watch callback that is still pending returns at once.
    round.socket = -1;
  }
  if (round.tap >= 0) {
    for (auto& d : network_.DrainTap(round.tap)) {
      if (round.tapped.size() < kMaxKept) round.tapped.push_back(std::move(d));
    }
    loop_.Unwatch(round.tapWatch);
    network_.CloseTap(round.tap);
    round.tap = -1;
  }
}

void SearchDiagnosis::AfterMainRound(std::unique_ptr<Round> round) {
  main_ = std::move(round);
  modules_ = ModulesIn(*main_, interfaces_[chosen_]);
  nextOther_ = 0;
  // Other adapters are searched only when none answered, the option allows it and no adapter was
  // named by --adapter.
  if (modules_.empty() && options_.tryOtherAdapters && options_.adapter.empty()) {
    TryNextAdapter();
    return;
  }
  Finish();
}

void SearchDiagnosis::TryNextAdapter() {
  while (nextOther_ < interfaces_.size()) {
    // nextOther_ moves past i before the round starts, so the completion's call resumes the walk
    // at the next interface.
    const std::size_t i = nextOther_++;
    const auto& s = interfaces_[i];
    if (i == chosen_ || !s.up || !s.address) continue;
    // Each completion records that adapter's modules and starts the next one. The walk ends in
    // Finish.
    Listen(i, [this](std::unique_ptr<Round> round) {
      others_.push_back({round->adapter, ModulesIn(*round, interfaces_[round->adapter])});
      TryNextAdapter();
    });
    return;
  }
  Finish();
}

void SearchDiagnosis::Finish() {
  if (main_) {
    // Port findings join here, after the adapter and choice findings.
    for (auto& f : portFindings_) findings_.push_back(f);
    if (main_->bindError) {
      Add("port", false,
          Message("doctor.nothing_sent",
                  {{"why", Message("doctor.port.bind_failed",
                                   {{"adapter", interfaces_[chosen_].name},
                                    {"why", ErrorMeaning(main_->bindError)}})}}),
          Message(main_->bindError == 10048 ? "doctor.port.end_holder"
                                            : "doctor.port.run_as_user"));
    }
    // The reports append in this order, which is the order the findings are read in.
    ReportSend(*main_);
    ReportDatagrams(*main_);
    ReportModules(*main_);
    ReportDropped(*main_);
    ReportFirewall();
    ReportReversePath(*main_);
    ReportOtherAdapters();
    ReportSummary(*main_);
  } else {
    Add("replies", false, Message("doctor.replies.nothing_sent"),
        Message("doctor.replies.see_above"));
  }
  done_ = true;
  // done is posted to the loop instead of being called here. Finish can run inside Start, and done
  // then still runs only after Start returns, and only while the object is alive.
  if (onDone_) {
    std::weak_ptr<bool> alive = alive_;
    loop_.After(0, [this, alive] {
      if (!alive.expired() && *alive.lock() && onDone_) onDone_();
    });
  }
}

}  // namespace tovik
