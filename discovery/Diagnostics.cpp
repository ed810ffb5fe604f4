/*
 * Runs a diagnosis of module discovery on UDP port 5000 and records the results as a list of
 * findings built from message ids. Start chooses an adapter and inspects the adapters, the holders
 * of port 5000 and the firewall. Listen then opens one round on that adapter: a socket bound to
 * port 5000 broadcasts a search request, an optional tap captures what reaches the link, and a
 * loop timer ends the round. If no module answered, each other usable adapter may get a round of
 * its own, one after another. Finish turns the gathered rounds into findings in a fixed order and
 * then schedules the done callback on the loop; every loop callback checks alive_ and returns once
 * the object is gone.
 */
#include "discovery/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "discovery/Search.h"
#include "platform/Encoding.h"
#include "platform/Posix.h"
#include "platform/Texts.h"
#include "transport/Cmsocket.h"

namespace tovik {

namespace {

// The port is used both for binding the round's socket and as the destination of the broadcast
// search.
constexpr std::uint16_t kPort = 5000;
// Used as a full host-order mask and as the broadcast destination address.
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
// The module-address field that marks a datagram in the envelope as a search request rather than a
// module reply.
constexpr const char* kSearchAddress = "00:00:00:00:00:00";
// A flood on port 5000 must not grow memory without bound: past this many, datagrams are counted.
constexpr std::size_t kMaxKept = 4096;
// Datagrams listed one by one; the rest are summed up.
constexpr std::size_t kMaxListed = 40;

std::string Dotted(std::uint32_t ip) {
  return IpToText(ip);
}

// Builds a network-order netmask from a prefix length. For example, 24 gives host 0xFFFFFF00.
// Prefixes of 0 or less and 32 or more are handled apart, because shifting a 32-bit value by 32 is
// undefined in C++.
std::uint32_t MaskOf(int prefix) {
  const std::uint32_t host = prefix <= 0 ? 0 : prefix >= 32 ? kAllOnes : kAllOnes << (32 - prefix);
  return htonl(host);
}

// Compares network parts in network byte order. An adapter without an IPv4 address contains
// nothing.
bool InSubnet(std::uint32_t ip, const InterfaceState& adapter) {
  if (!adapter.address) return false;
  const std::uint32_t mask = MaskOf(adapter.prefix);
  return (ip & mask) == (*adapter.address & mask);
}

Message Literal(std::string text) {
  return Message::Literal(std::move(text));
}

Message SubnetText(const InterfaceState& adapter) {
  if (!adapter.address) return Message("doctor.no_subnet");
  return Literal(Dotted(*adapter.address & MaskOf(adapter.prefix)) + "/" +
                 std::to_string(adapter.prefix));
}

Message AddressText(const InterfaceState& adapter) {
  return adapter.address ? Literal(Dotted(*adapter.address) + "/" + std::to_string(adapter.prefix))
                         : Message("doctor.no_ipv4");
}

// Items read as a list in the reader's language; past `limit` items the rest is left out.
Message ListOf(std::vector<Message> items, std::size_t limit = SIZE_MAX) {
  // When truncated, the list ends in a literal "..." item, so a limit of 8 yields up to nine
  // items.
  if (items.size() > limit) {
    items.resize(limit);
    items.push_back(Literal("..."));
  }
  // An empty vector yields an empty Message.
  if (items.empty()) return {};
  Message list = std::move(items.back());
  // Folds from the back into nested doctor.list messages. For A, B and C the result is list(A,
  // list(B, C)), and a single item stays as it is.
  for (std::size_t i = items.size() - 1; i-- > 0;) {
    list = Message("doctor.list", {{"first", std::move(items[i])}, {"rest", std::move(list)}});
  }
  return list;
}

// Bytes as readable text: printable ASCII as it is, CR and LF escaped, anything else as \xHH;
// long datagrams are cut.
// Text of another program (a command line may hold any byte, a line feed among them) as part of
// one finding's line: control bytes and the backslash escaped, the rest as it is.
std::string OneLine(const std::string& text) {
  // For example, a line feed becomes \n and a tab becomes \x09. A carriage return also falls to
  // the hex case here, as \x0D.
  std::string line;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The backslash is doubled so that a literal backslash in the text cannot be read as the start
    // of one of the escapes produced below.
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      line += hex;
    } else {
      line += ch;
    }
  }
  return line;
}

// Only the first `limit` bytes are rendered, and "..." marks the cut inside the quotes. For
// example, the bytes A, CR, 0x01 read as "A\r\x01" with the quotes.
std::string Printable(const std::string& bytes, std::size_t limit = 72) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\' || c == '"') {
      text += '\\';
      text += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  if (bytes.size() > limit) text += "...";
  return "\"" + text + "\"";
}

// "{n} byte", "{n} modules" ...: the ids doctor.count.NOUN.one and .many.
Message Count(std::size_t n, const std::string& noun) {
  return Message::Count(n, "doctor.count." + noun + ".one", "doctor.count." + noun + ".many");
}

// A module reply: "<" + 17-character module address + ">," + the reply text.
std::string ModuleAddressOf(const std::string& bytes) {
  // Callers check FormOf first, so the 17 bytes after '<' exist.
  return bytes.substr(1, 17);
}

std::string MacText(const std::optional<std::array<std::uint8_t, 6>>& mac) {
  if (!mac) return {};
  // Seventeen characters plus the terminating NUL. A missing MAC gives an empty string.
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", (*mac)[0], (*mac)[1], (*mac)[2],
                (*mac)[3], (*mac)[4], (*mac)[5]);
  return text;
}

}  // namespace

// Classifies a datagram by its envelope: '<', 17 bytes of address, then ">," at bytes 18 and 19.
DatagramForm FormOf(const std::string& bytes) {
  const bool envelope =
      bytes.size() >= 20 && bytes[0] == '<' && bytes[18] == '>' && bytes[19] == ',';
  if (!envelope) return DatagramForm::Foreign;
  // A request carries kSearchAddress as its address and another '<' right after the comma. Any
  // other enveloped datagram counts as a module reply.
  if (bytes.compare(1, 17, kSearchAddress) == 0 && bytes.size() > 20 && bytes[20] == '<') {
    return DatagramForm::SearchRequest;
  }
  return DatagramForm::ModuleReply;
}

// One listening period on one adapter: the socket and tap handles, the request that was sent, and
// everything received until EndRound.
struct SearchDiagnosis::Round {
  struct Heard {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    std::string bytes;
  };
  // Index into interfaces_; that interface always has an IPv4 address, since Listen dereferences
  // it.
  std::size_t adapter = 0;
  std::uint32_t localIp = 0;
  int socket = -1;
  EventLoop::Handle socketWatch = 0, tapWatch = 0, timer = 0;
  // A nonzero value means the socket could not be opened, set to broadcast or bound; -1 when the
  // socket layer reported no code.
  int bindError = 0;
  std::string request;
  bool sent = false;
  int sendError = 0;
  int tap = -1;
  // Non-empty when OpenTap failed; ReportDropped then reports the link as not compared.
  Message tapError;
  std::vector<Heard> heard;
  std::vector<TappedDatagram> tapped;
  std::size_t uncounted = 0;  // datagrams past the bound on what is kept
  // Called once, by the timer callback, with ownership of the finished round.
  std::function<void(std::unique_ptr<Round>)> then;

  // The echo is a datagram from the PC's own address carrying exactly the request bytes that were
  // sent.
  bool EchoCame() const {
    return std::any_of(heard.begin(), heard.end(),
                       [&](const Heard& h) { return h.ip == localIp && h.bytes == request; });
  }
  // Drops everything from the PC's own address, the echo included. The pointers stay valid only
  // while `heard` is unchanged.
  std::vector<const Heard*> Others() const {
    std::vector<const Heard*> others;
    for (const auto& h : heard) {
      if (h.ip != localIp) others.push_back(&h);
    }
    return others;
  }
};

// The loop, sockets, host and network objects are held by reference and must outlive the
// diagnosis.
SearchDiagnosis::SearchDiagnosis(EventLoop& loop, SocketApi& sockets, HostFacts& host,
                                 NetworkFacts& network, DiagnosisOptions options)
    : loop_(loop),
      sockets_(sockets),
      host_(host),
      network_(network),
      options_(std::move(options)) {}

// Marks the object dead so that pending loop callbacks return, then closes any round still open.
SearchDiagnosis::~SearchDiagnosis() {
  *alive_ = false;
  if (current_) EndRound(*current_);
}

void SearchDiagnosis::Add(std::string kind, bool ok, Message evidence, Message advice) {
  findings_.push_back({std::move(kind), ok, std::move(evidence), std::move(advice)});
}

// The finding always counts as failed. Its evidence is wrapped in a not-checked message, using the
// root variant when `needsRoot` is set.
void SearchDiagnosis::NotChecked(std::string kind, bool needsRoot, Message evidence,
                                 Message advice) {
  findings_.push_back({std::move(kind), false,
                       Message(needsRoot ? "doctor.not_checked_root" : "doctor.not_checked",
                               {{"what", std::move(evidence)}}),
                       std::move(advice), false});
}

// The done callback is stored before anything else, because every path ends in Finish, which
// schedules it.
void SearchDiagnosis::Start(std::function<void()> done) {
  onDone_ = std::move(done);
  interfaces_ = network_.Interfaces();
  if (!ChooseAdapter()) {
    // Nothing is sent; the adapters are still worth seeing.
    LookAtAdapters();
    // ChooseAdapter adds exactly one finding on each of its paths. Rotating by one moves that
    // choice finding behind the adapter findings.
    std::rotate(findings_.begin(), findings_.begin() + 1, findings_.end());
    Finish();
    return;
  }
  LookAtAdapters();
  // The choice reads best right after the adapters it chose from.
  std::rotate(findings_.begin(), findings_.begin() + 1, findings_.end());
  LookAtPort();
  ReadFirewall();
  // The main round's completion continues in AfterMainRound; everything reported waits for it.
  Listen(chosen_, [this](std::unique_ptr<Round> round) { AfterMainRound(std::move(round)); });
}

// Returns true and sets chosen_ only for an adapter that has an IPv4 address. Each return path
// adds one "choice" finding.
bool SearchDiagnosis::ChooseAdapter() {
  auto usable = [](const InterfaceState& s) { return s.address.has_value(); };
  if (!options_.adapter.empty()) {
    const auto described = host_.Adapters();
    for (std::size_t i = 0; i < interfaces_.size(); ++i) {
      const auto& s = interfaces_[i];
      if (!usable(s)) continue;
      // A name given in the options matches either the interface's own name and dotted address, or
      // any adapter the host describes under the same interface name.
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
    std::vector<Message> known;
    for (const auto& s : interfaces_) {
      if (usable(s)) known.push_back(Literal(s.name + " " + Dotted(*s.address)));
    }
    // Keeps LookAtAdapters from marking any adapter as searched, since chosen_ was not set on this
    // path.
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
  const auto resolved = host_.ResolveHost(name);
  std::uint32_t ip = resolved.empty() ? 0 : resolved.front();
  Message why("doctor.choice.host_resolves", {{"name", name}, {"ip", Dotted(ip)}});
  if ((ntohl(ip) >> 24) == 127 || ip == 0) {
    const auto lan = host_.FirstLanAddress();
    why = ip == 0 ? Message("doctor.choice.host_no_address", {{"name", name}})
                  : Message("doctor.choice.host_loopback", {{"name", name}, {"ip", Dotted(ip)}});
    // No LAN address leaves ip at 0, which matches no interface below.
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
  Add("choice", false,
      Message("doctor.nothing_sent",
              {{"why",
                Message(ip ? "doctor.choice.none_held" : "doctor.choice.none", {{"why", why}})}}),
      Message("doctor.choice.bring_up"));
  return false;
}

void SearchDiagnosis::LookAtAdapters() {
  // chosen_ is meaningful only when an adapter was actually chosen, so on failure no adapter
  // carries the searched mark.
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
    Message advice;
    if (!s.up) {
      advice = Message("doctor.adapter.bring_up", {{"name", s.name}});
    } else if (!s.carrier) {
      advice = Message("doctor.adapter.no_link");
    } else if (!s.address) {
      advice = Message("doctor.adapter.give_address", {{"name", s.name}});
    }
    // For adapters the search does not use, the advice is made conditional on modules being
    // attached there.
    if (!advice.Empty() && !searched) {
      advice = Message("doctor.adapter.if_modules_there", {{"advice", advice}});
    }
    // An adapter is fine exactly when none of the three problems produced advice.
    Add("adapter", advice.Empty(), evidence, advice);
  }
  // Two adapters in one subnet: replies may come back on the other one.
  for (std::size_t i = 0; i < interfaces_.size(); ++i) {
    for (std::size_t j = i + 1; j < interfaces_.size(); ++j) {
      const auto& a = interfaces_[i];
      const auto& b = interfaces_[j];
      if (!a.address || !b.address) continue;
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
    // A protocol name starting with "udp" counts as UDP; anything else is treated as TCP.
    const bool udp = holder.protocol.rfind("udp", 0) == 0;
    const std::string pid = std::to_string(holder.pid);
    // A negative pid means the holding process could not be named.
    const Message who =
        holder.pid >= 0
            ? Message("doctor.port.process", {{"pid", pid}, {"program", OneLine(holder.program)}})
            : Message("doctor.port.hidden_process");
    const Message evidence(
        "doctor.port.held",
        {{"protocol", udp ? "UDP" : "TCP"}, {"local", holder.local}, {"who", who}});
    if (udp) {
      udpHeld = true;
      // Port findings are kept apart and are appended in Finish only when a round ran.
      portFindings_.push_back({"port", false, evidence,
                               holder.pid >= 0 ? Message("doctor.port.end_program", {{"pid", pid}})
                                               : Message("doctor.port.root_to_name")});
    } else {
      portFindings_.push_back(
          {"port", true, Message("doctor.port.tcp_harmless", {{"held", evidence}}), {}});
    }
  }
  // The port is reported free only when no UDP holder was found; TCP holders alone do not count.
  if (!udpHeld) portFindings_.push_back({"port", true, Message("doctor.port.free"), {}});
}

void SearchDiagnosis::ReadFirewall() {
  // Requires chosen_ to be valid, which Start guarantees by calling this only after ChooseAdapter
  // succeeded.
  FirewallState state = network_.ReadFirewall(interfaces_[chosen_].name);
  firewallRead_ = state.reading.has_value();
  if (state.reading) firewall_ = std::move(*state.reading);
  firewallWhy_ = std::move(state.why);
  firewallAdvice_ = std::move(state.advice);
  firewallNeedsRoot_ = state.needsRoot;
}

// Replaces current_ with a new round on `adapter` and always ends it through the timer, even when
// setup fails. The callback then receives the round.
void SearchDiagnosis::Listen(std::size_t adapter,
                             std::function<void(std::unique_ptr<Round>)> then) {
  current_ = std::make_unique<Round>();
  Round& round = *current_;
  round.adapter = adapter;
  round.localIp = *interfaces_[adapter].address;
  round.then = std::move(then);
  // The request is built from the MAC that the host reports for the local address, or from an
  // empty string when it has none.
  round.request = SearchRequest(MacText(host_.MacOfAddress(round.localIp)));
  std::weak_ptr<bool> alive = alive_;
  // All three loop callbacks capture a weak pointer, so none runs against a destroyed diagnosis.
  auto finishSoon = [this, alive](int delayMs) {
    current_->timer = loop_.After(delayMs, [this, alive] {
      if (alive.expired() || !*alive.lock() || !current_) return;
      // The round is moved out before `then` runs, because `then` may call Listen. Listen replaces
      // current_, which would destroy a round still referenced here.
      auto ended = std::move(current_);
      EndRound(*ended);
      auto then = std::move(ended->then);
      then(std::move(ended));
    });
  };

  round.socket = sockets_.Open(SockKind::Datagram, 0);
  // Any of the three steps failing ends setup. The short-circuit means the later calls run only
  // while the earlier ones succeed.
  if (round.socket < 0 || sockets_.SetBroadcast(round.socket, true) != 0 ||
      sockets_.Bind(round.socket, {round.localIp, kPort}) != 0) {
    // A failure without an error code still records a nonzero bindError, so the reports see that
    // binding failed.
    round.bindError = sockets_.LastError() ? sockets_.LastError() : -1;
    if (round.socket >= 0) sockets_.Close(round.socket);
    round.socket = -1;
    // Ends the round on the next loop turn rather than at once, so `then` never runs inside
    // Listen.
    finishSoon(0);
    return;
  }
  // A 1 MiB receive buffer, for replies that arrive in bursts.
  sockets_.SetReceiveBuffer(round.socket, 1 << 20);
  round.socketWatch = sockets_.Watch(loop_, round.socket, [this, alive] {
    if (alive.expired() || !current_ || current_->socket < 0) return;
    Round& r = *current_;
    char buffer[65536];
    SockAddr from;
    // Reads until RecvFrom returns a negative value. Under a flood, datagrams past kMaxKept are
    // only counted in `uncounted`.
    for (int n; (n = sockets_.RecvFrom(r.socket, buffer, sizeof buffer, &from)) >= 0;) {
      if (r.heard.size() >= kMaxKept) {
        ++r.uncounted;
        continue;
      }
      r.heard.push_back({from.ip, from.port, std::string(buffer, static_cast<std::size_t>(n))});
    }
  });
  // A failed tap leaves tap negative and the reason in tapError; the round goes on with the socket
  // alone.
  round.tap = network_.OpenTap(interfaces_[adapter].name, round.tapError);
  if (round.tap >= 0) {
    round.tapWatch = loop_.WatchReadable(round.tap, [this, alive] {
      if (alive.expired() || !current_ || current_->tap < 0) return;
      for (auto& d : network_.DrainTap(current_->tap)) {
        if (current_->tapped.size() < kMaxKept) current_->tapped.push_back(std::move(d));
      }
    });
  }
  round.sent = sockets_.SendTo(round.socket, round.request.data(),
                               static_cast<int>(round.request.size()), {kAllOnes, kPort}) >= 0;
  if (!round.sent) round.sendError = sockets_.LastError();
  // The round lasts options_.waitMs after the send, whatever the send's result.
  finishSoon(options_.waitMs);
}

// Cancels the timer, drains whatever the socket and tap still hold, then closes both. The round
// keeps its data for the reports.
void SearchDiagnosis::EndRound(Round& round) {
  if (round.timer) loop_.Cancel(round.timer);
  round.timer = 0;
  if (round.socket >= 0) {
    char buffer[65536];
    SockAddr from;
    // This final drain respects kMaxKept but does not add to `uncounted`.
    for (int n; (n = sockets_.RecvFrom(round.socket, buffer, sizeof buffer, &from)) >= 0;) {
      if (round.heard.size() < kMaxKept) {
        round.heard.push_back(
            {from.ip, from.port, std::string(buffer, static_cast<std::size_t>(n))});
      }
    }
    // The watch is removed before the socket is closed, so the loop never dispatches a closed
    // descriptor.
    sockets_.Unwatch(loop_, round.socketWatch);
    sockets_.Close(round.socket);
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

namespace {

// Returns the network-order address, or 0 when the text is not an address.
std::uint32_t ParseIp(const std::string& text) {
  in_addr a{};
  return inet_aton(text.c_str(), &a) ? a.s_addr : 0;
}

// Distinct modules among the replies of a round, in the order they answered.
std::vector<AnsweringModule> ModulesIn(const SearchDiagnosis::Round& round,
                                       const InterfaceState& adapter) {
  std::vector<AnsweringModule> modules;
  for (const auto* h : round.Others()) {
    // A module answers the search with OK; any other reply (to another PC's queries, a flood)
    // names no module that answered, however many of them come.
    if (FormOf(h->bytes) != DatagramForm::ModuleReply || h->bytes.compare(20, 2, "OK") != 0) {
      continue;
    }
    AnsweringModule m{Dotted(h->ip), Cp936ToUtf8(ModuleAddressOf(h->bytes)),
                      InSubnet(h->ip, adapter)};
    // The same module answering several times counts once. Module identity is IP plus module
    // address.
    const bool known = std::any_of(modules.begin(), modules.end(), [&](const AnsweringModule& k) {
      return k.ip == m.ip && k.address == m.address;
    });
    if (!known) modules.push_back(std::move(m));
  }
  return modules;
}

// An address of the adapter's subnet that neither the PC nor a module that answered uses: the
// first after the PC's own.
std::string FreeAddressIn(const InterfaceState& adapter, const std::vector<std::uint32_t>& taken) {
  // Prefixes /31 and /32 leave no host range to pick from, so no suggestion is made.
  if (!adapter.address || adapter.prefix > 30) return {};
  const std::uint32_t mask = ntohl(MaskOf(adapter.prefix));
  const std::uint32_t network = ntohl(*adapter.address) & mask;
  const std::uint32_t last = network | ~mask;
  for (std::uint32_t host = ntohl(*adapter.address) + 1, tries = 0; tries < 1024; ++host, ++tries) {
    if (host >= last) host = network + 1;
    const std::uint32_t ip = htonl(host);
    if (std::find(taken.begin(), taken.end(), ip) == taken.end()) return Dotted(ip);
  }
  return {};
}

// What a socket error code means, in plain words: the codes are the socket layer's, which a reader
// of the command line's findings should not need to look up.
Message ErrorMeaning(int code) {
  // Each known code maps to its own message id. Anything else, including -1 and 0, reads as
  // unexpected.
  switch (code) {
    case 10013:
      return Message("doctor.error.permission");
    case 10040:
      return Message("doctor.error.too_long");
    case 10048:
      return Message("doctor.error.in_use");
    case 10049:
      return Message("doctor.error.not_local");
    case 10050:
      return Message("doctor.error.net_down");
    case 10051:
      return Message("doctor.error.net_unreachable");
    case 10055:
      return Message("doctor.error.no_buffers");
    case 10064:
      return Message("doctor.error.host_down");
    case 10065:
      return Message("doctor.error.host_unreachable");
    default:
      return Message("doctor.error.unexpected");
  }
}

}  // namespace

void SearchDiagnosis::AfterMainRound(std::unique_ptr<Round> round) {
  main_ = std::move(round);
  modules_ = ModulesIn(*main_, interfaces_[chosen_]);
  nextOther_ = 0;
  // Other adapters are tried only when nobody answered, the option allows it, and the user did not
  // name an adapter.
  if (modules_.empty() && options_.tryOtherAdapters && options_.adapter.empty()) {
    TryNextAdapter();
    return;
  }
  Finish();
}

// nextOther_ carries the scan position across rounds. Each call starts at most one round, and its
// callback calls back here until the list is exhausted.
void SearchDiagnosis::TryNextAdapter() {
  while (nextOther_ < interfaces_.size()) {
    const std::size_t i = nextOther_++;
    const auto& s = interfaces_[i];
    // Skips the chosen adapter and any adapter that is down or has no IPv4 address, since Listen
    // needs an address.
    if (i == chosen_ || !s.up || !s.address) continue;
    Listen(i, [this](std::unique_ptr<Round> round) {
      others_.push_back({round->adapter, ModulesIn(*round, interfaces_[round->adapter])});
      TryNextAdapter();
    });
    return;
  }
  Finish();
}

void SearchDiagnosis::Finish() {
  // main_ is null only when no adapter was chosen, so no round ran.
  if (main_) {
    // The call order below fixes the order in which findings appear.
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
  // The done callback is deferred to the loop, so it never runs inside Start or inside a round's
  // callback.
  if (onDone_) {
    std::weak_ptr<bool> alive = alive_;
    loop_.After(0, [this, alive] {
      if (!alive.expired() && *alive.lock() && onDone_) onDone_();
    });
  }
}

void SearchDiagnosis::ReportSend(const Round& round) {
  // A failed bind was already reported by Finish.
  if (round.bindError) return;
  const std::string on = interfaces_[round.adapter].name;
  if (!round.sent) {
    Add("send", false,
        Message("doctor.send.failed", {{"adapter", on}, {"why", ErrorMeaning(round.sendError)}}),
        Message("doctor.send.check_route", {{"adapter", on}}));
    return;
  }
  const std::string bytes = std::to_string(round.request.size());
  // A send that returned success but produced no echo is reported as failed, with firewall advice.
  if (round.EchoCame()) {
    Add("send", true,
        Message("doctor.send.echo",
                {{"bytes", bytes}, {"adapter", on}, {"ip", Dotted(round.localIp)}}));
  } else {
    Add("send", false, Message("doctor.send.no_echo", {{"bytes", bytes}, {"adapter", on}}),
        Message("doctor.send.look_firewall"));
  }
}

void SearchDiagnosis::ReportDatagrams(const Round& round) {
  const auto others = round.Others();
  std::size_t listed = 0;
  for (const auto* h : others) {
    // Only the first kMaxListed datagrams are described one by one.
    if (listed++ == kMaxListed) break;
    const Message from("doctor.datagram.from",
                       {{"from", Dotted(h->ip) + ":" + std::to_string(h->port)},
                        {"size", Count(h->bytes.size(), "byte")},
                        {"content", Printable(h->bytes)}});
    switch (FormOf(h->bytes)) {
      case DatagramForm::ModuleReply:
        Add("datagram", true, Message("doctor.datagram.reply", {{"from", from}}));
        break;
      case DatagramForm::SearchRequest:
        Add("datagram", true, Message("doctor.datagram.search", {{"from", from}}),
            Message("doctor.datagram.search_advice"));
        break;
      case DatagramForm::Foreign:
        Add("datagram", false, Message("doctor.datagram.foreign", {{"from", from}}),
            Message("doctor.datagram.foreign_advice", {{"ip", Dotted(h->ip)}}));
        break;
    }
  }
  // Counts the unlisted datagrams plus those never kept. For example, 50 others and 3 uncounted
  // give 10 + 3 = 13.
  const std::size_t more = others.size() - std::min(others.size(), kMaxListed) + round.uncounted;
  if (more) {
    Add("datagram", false,
        Message("doctor.datagram.more", {{"count", Count(more, "more_datagram")}}),
        Message("doctor.datagram.flood"));
  }
}

void SearchDiagnosis::ReportModules(const Round& round) {
  const auto& adapter = interfaces_[round.adapter];
  // Starts from the PC's address and every answering module's address. Each new suggestion is
  // added in turn, so two modules outside the subnet get different suggestions.
  std::vector<std::uint32_t> taken = {*adapter.address};
  for (const auto& m : modules_) taken.push_back(ParseIp(m.ip));
  for (const auto& m : modules_) {
    if (m.inSubnet) continue;
    const std::string suggestion = FreeAddressIn(adapter, taken);
    if (!suggestion.empty()) taken.push_back(ParseIp(suggestion));
    Add("subnet", false,
        Message("doctor.subnet.outside", {{"mac", m.address},
                                          {"ip", m.ip},
                                          {"adapter", adapter.name},
                                          {"subnet", SubnetText(adapter)}}),
        suggestion.empty()
            ? Message("doctor.subnet.give_address", {{"subnet", SubnetText(adapter)}})
            : Message("doctor.subnet.give_address_such_as",
                      {{"subnet", SubnetText(adapter)},
                       {"suggestion", suggestion},
                       {"mac", m.address},
                       {"mask", Dotted(MaskOf(adapter.prefix))}}));
  }
}

namespace {

// A tapped datagram matches a kept datagram only if source address, port and payload are all
// equal.
bool SameDatagram(const TappedDatagram& t, const SearchDiagnosis::Round& round, std::size_t i) {
  const auto& h = round.heard[i];
  return h.ip == t.fromIp && h.port == t.fromPort && h.bytes == t.payload;
}

// Datagrams the tap saw arriving from other addresses that the socket never got.
std::vector<const TappedDatagram*> DroppedIn(const SearchDiagnosis::Round& round) {
  // Each kept datagram can match one tapped copy at most, so two identical tapped datagrams need
  // two identical kept ones.
  std::vector<bool> matched(round.heard.size(), false);
  std::vector<const TappedDatagram*> dropped;
  for (const auto& t : round.tapped) {
    if (t.fromIp == round.localIp) continue;
    bool found = false;
    for (std::size_t i = 0; i < round.heard.size() && !found; ++i) {
      if (!matched[i] && SameDatagram(t, round, i)) matched[i] = found = true;
    }
    // The socket keeps only so many under a flood; past that nothing can be told.
    if (!found && round.heard.size() < kMaxKept) dropped.push_back(&t);
  }
  return dropped;
}

Message FromList(const std::vector<const TappedDatagram*>& datagrams) {
  std::vector<Message> items;
  for (const auto* d : datagrams) {
    // Collects up to nine items; ListOf then cuts them to eight and appends "...".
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
  // Without a tap there is nothing to compare against. needsRoot holds when the network reports no
  // other reason for skipping the check.
  if (!round.tapError.Empty()) {
    const auto unchecked = network_.TapUnchecked();
    NotChecked(
        "link", !unchecked,
        Message("doctor.link.not_compared", {{"adapter", adapter.name}, {"why", round.tapError}}),
        unchecked ? unchecked->advice : Message("doctor.link.run_as_root"));
    return;
  }
  std::size_t arrived = 0;
  // Counts tapped datagrams from any address other than the PC's own; a bool adds as 0 or 1.
  for (const auto& t : round.tapped) arrived += t.fromIp != round.localIp;
  const auto dropped = DroppedIn(round);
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
  // Advice precedence: known firewall issues come first, then a dropped datagram from outside the
  // subnet, then generic advice.
  Message advice("doctor.dropped.something");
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

// When the firewall was not read, the advice comes from the reader if it gave any, otherwise from
// whether root would help.
void SearchDiagnosis::ReportFirewall() {
  if (!firewallRead_) {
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
  for (const auto& issue : firewall_.issues) {
    Add("firewall", false,
        Message("doctor.firewall.drops", {{"source", firewall_.source}, {"rule", issue.rule}}),
        issue.advice);
  }
}

// Distinct source addresses outside the adapter's subnet, other than the PC's own, gathered from
// both the socket and the tap. Without any, nothing is reported.
void SearchDiagnosis::ReportReversePath(const Round& round) {
  const auto& adapter = interfaces_[round.adapter];
  std::vector<std::uint32_t> foreign;
  auto note = [&](std::uint32_t ip) {
    if (ip != round.localIp && !InSubnet(ip, adapter) &&
        std::find(foreign.begin(), foreign.end(), ip) == foreign.end()) {
      foreign.push_back(ip);
    }
  };
  for (const auto& h : round.heard) note(h.ip);
  for (const auto& t : round.tapped) note(t.fromIp);
  if (foreign.empty()) return;
  std::vector<Message> listed;
  for (auto ip : foreign) listed.push_back(Literal(Dotted(ip)));
  const Message sources = ListOf(std::move(listed));
  const auto filter = network_.ReversePathFilter(adapter.name);
  if (!filter) {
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
  // Blamed only when the filter is active, a datagram from outside the subnet was dropped, and no
  // firewall issue already explains the drop.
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

// One finding for each extra round. Finding modules on another adapter counts as a failed finding,
// since the search used the chosen one.
void SearchDiagnosis::ReportOtherAdapters() {
  for (const auto& other : others_) {
    const auto& s = interfaces_[other.adapter];
    if (other.modules.empty()) {
      Add("other-adapter", true,
          Message("doctor.other.nothing", {{"adapter", s.name}, {"address", AddressText(s)}}));
      continue;
    }
    std::vector<Message> list;
    for (const auto& m : other.modules) list.push_back(Literal(m.ip + " " + m.address));
    Add("other-adapter", false,
        Message("doctor.other.found", {{"chosen", interfaces_[chosen_].name},
                                       {"count", Count(other.modules.size(), "module")},
                                       {"adapter", s.name},
                                       {"address", AddressText(s)},
                                       {"list", ListOf(std::move(list))}}),
        Message("doctor.other.search_there", {{"adapter", s.name}}));
  }
}

// The summary counts the main round's modules only. Without replies, the advice depends on whether
// the bind failed.
void SearchDiagnosis::ReportSummary(const Round& round) {
  const std::string on = interfaces_[round.adapter].name;
  const std::string ms = std::to_string(options_.waitMs);
  if (!modules_.empty()) {
    Add("replies", true,
        Message("doctor.replies.answered",
                {{"count", Count(modules_.size(), "module")}, {"adapter", on}, {"ms", ms}}));
    return;
  }
  Add("replies", false, Message("doctor.replies.none", {{"adapter", on}, {"ms", ms}}),
      round.bindError ? Message("doctor.replies.free_port")
                      : Message("doctor.replies.why", {{"adapter", on}}));
}

}  // namespace tovik
