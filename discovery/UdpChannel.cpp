#include "discovery/UdpChannel.h"

#include <algorithm>
#include <optional>

#include "platform/HostFacts.h"
#include "platform/Posix.h"
#include "protocol/Envelope.h"

namespace tovik {

namespace {

constexpr std::uint16_t kPort = 5000;

// A dotted IPv4 text in network order; nullopt for anything else.
std::optional<std::uint32_t> IpOf(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

}  // namespace

bool Datagram::WellFormed() const {
  return ReadEnvelope(bytes).has_value();
}

std::string Datagram::ModuleAddress() const {
  if (const auto envelope = ReadEnvelope(bytes)) return std::string(envelope->address);
  std::string address;
  for (std::size_t i = 1; i < bytes.size() && bytes[i] != '>'; ++i) address.push_back(bytes[i]);
  return address;
}

std::string Datagram::ReplyText() const {
  const auto envelope = ReadEnvelope(bytes);
  if (!envelope) return {};
  return std::string(envelope->reply.substr(0, envelope->reply.find('\0')));
}

UdpChannel::UdpChannel(EventLoop& loop)
    : ownSocket_(std::make_unique<TcmSocket>("UdpChannel", loop)), socket_(ownSocket_.get()) {
  socket_->OnReceive = [this](TcmSocket*, int, std::uint16_t port, std::uint32_t ip,
                              const char* data, int length) { Receive(ip, port, data, length); };
  Configure();
}

UdpChannel::UdpChannel(TcmSocket& socket) : socket_(&socket) {
  Configure();
}

void UdpChannel::Configure() {
  socket_->SetBufferSize(65535);
  socket_->Protocol = cmUDP;
}

UdpChannel::~UdpChannel() {
  if (ownSocket_ && socket_->Active()) socket_->SetActive(false);
}

bool UdpChannel::Open(std::uint32_t localIP) {
  if (socket_->Active()) socket_->SetActive(false);
  if (localIP == 0) localIP = TcmSocket::get_ip_data(nullptr, cmUnicast);
  localIP_ = localIP;
  localIPText_ = IpToText(localIP);
  socket_->LocalHost = localIPText_;
  socket_->LocalPort = kPort;
  // (A string object, not a literal: GCC 12 warns falsely on assigning a one-character literal.)
  socket_->RemoteHost = std::string(1, '0');
  socket_->RemotePort = 0;
  socket_->SetActive(true);
  localMac_ = LocalMacText(localIPText_);
  return socket_->Active();
}

void UdpChannel::Close() {
  if (socket_->Active()) socket_->SetActive(false);
}

// An open socket is left as it is.
void UdpChannel::Reopen() {
  socket_->SetActive(true);
}

bool UdpChannel::Active() const {
  return socket_->Active();
}

void UdpChannel::Broadcast(const std::string& bytes) {
  socket_->SendTo(TextToIp("255.255.255.255"), kPort, bytes.data(), static_cast<int>(bytes.size()));
}

void UdpChannel::TakeQueued() {
  // Enough for every module of a full list to have answered twice.
  socket_->TakeQueued(512);
}

std::unique_ptr<UdpChannel::Link> UdpChannel::LinkTo(const std::string& moduleAddress,
                                                     Whereabouts where) {
  return std::make_unique<Link>(*this, moduleAddress, std::move(where));
}

std::unique_ptr<UdpChannel::Link> UdpChannel::LinkToChosen(Chooser chosen) {
  return std::make_unique<Link>(*this, std::move(chosen));
}

void UdpChannel::Receive(std::uint32_t ip, std::uint16_t port, const char* data, int length) {
  // The PC's own broadcast comes back from its own address.
  if (ip == localIP_) return;
  const Datagram datagram{
      ip, port,
      data && length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string()};
  if (searchClaim_ && searchClaim_(datagram)) return;
  if (searchSink_) searchSink_(datagram);
  const bool chosen = DeliverToChosen(datagram);
  if (!DeliverToLinks(datagram) && !chosen) ++unrouted_;
}

bool UdpChannel::DeliverToChosen(const Datagram& datagram) {
  if (chosenLinks_.empty()) return false;
  bool taken = false;
  const std::string address = datagram.ModuleAddress();
  // A handler may end a link; the others are still asked.
  const std::vector<Link*> targets = chosenLinks_;
  for (Link* link : targets) {
    if (std::find(chosenLinks_.begin(), chosenLinks_.end(), link) == chosenLinks_.end()) continue;
    if (!link->TakesChosen(address, datagram.ip)) continue;
    taken = true;
    link->Deliver(datagram.ReplyText());
  }
  return taken;
}

// False when the datagram reached neither a link nor the search.
bool UdpChannel::DeliverToLinks(const Datagram& datagram) {
  if (!datagram.WellFormed()) return false;
  const std::string address = datagram.ModuleAddress();
  auto [first, last] = links_.equal_range(address);
  const std::string reply = datagram.ReplyText();
  if (first == last) {
    if (onStrayAnswer && reply.rfind('<', 0) != 0) onStrayAnswer(address, datagram.ip);
    return static_cast<bool>(searchSink_);
  }
  // A handler may end a session and its link; the others still get their copy. Another host
  // answering in the module's name is none of them.
  std::vector<Link*> targets, others;
  for (auto it = first; it != last; ++it) {
    (it->second->TakesFrom(datagram.ip) ? targets : others).push_back(it->second);
  }
  if (!others.empty() && reply.rfind('<', 0) != 0) {
    for (Link* link : others) {
      if (link->onSecondIp && StillLinked(address, link)) link->onSecondIp(datagram.ip);
    }
  }
  if (targets.empty()) return static_cast<bool>(searchSink_);
  for (Link* link : targets) {
    if (StillLinked(address, link)) link->Deliver(reply);
  }
  return true;
}

bool UdpChannel::StillLinked(const std::string& address, const Link* link) const {
  auto [from, to] = links_.equal_range(address);
  for (auto it = from; it != to; ++it) {
    if (it->second == link) return true;
  }
  return false;
}

UdpChannel::Link::Link(UdpChannel& channel, std::string moduleAddress, Whereabouts where)
    : channel_(channel), address_(std::move(moduleAddress)), where_(std::move(where)) {
  channel_.links_.emplace(address_, this);
}

UdpChannel::Link::Link(UdpChannel& channel, Chooser chosen)
    : channel_(channel), where_{{}, false}, chosen_(std::move(chosen)) {
  channel_.chosenLinks_.push_back(this);
}

UdpChannel::Link::~Link() {
  if (chosen_) {
    auto& chosen = channel_.chosenLinks_;
    chosen.erase(std::remove(chosen.begin(), chosen.end(), this), chosen.end());
    return;
  }
  auto [first, last] = channel_.links_.equal_range(address_);
  for (auto it = first; it != last; ++it) {
    if (it->second == this) {
      channel_.links_.erase(it);
      break;
    }
  }
}

void UdpChannel::Link::Deliver(const std::string& reply) {
  if (!session_) return;
  session_->NoteAnswer();
  session_->Receive(reply);
}

bool UdpChannel::Link::TakesFrom(std::uint32_t ip) {
  if (std::find(where_.ips.begin(), where_.ips.end(), ip) != where_.ips.end()) return true;
  if (std::find(moving_.begin(), moving_.end(), ip) != moving_.end()) return true;
  if (!where_.learn) return false;
  where_.learn = false;
  where_.ips.push_back(ip);
  return true;
}

bool UdpChannel::Link::TakesChosen(const std::string& moduleAddress, std::uint32_t ip) {
  const Choice choice = chosen_();
  if (choice.everyDatagram) return true;
  if (std::find(choice.addresses.begin(), choice.addresses.end(), moduleAddress) ==
      choice.addresses.end()) {
    return false;
  }
  if (choice.ips.empty()) return true;
  if (std::find(choice.ips.begin(), choice.ips.end(), ip) != choice.ips.end()) return true;
  return !followed_.empty() && Followed(choice) == followed_ && TakesFrom(ip);
}

std::string UdpChannel::Link::Followed(const Choice& choice) {
  if (choice.everyDatagram || choice.addresses.empty() || choice.ips.empty()) return {};
  return choice.addresses.front() + "@" + std::to_string(choice.ips.front());
}

void UdpChannel::Link::Follow(const Choice& choice) {
  const std::string now = Followed(choice);
  if (now == followed_) return;
  followed_ = now;
  where_ = {{}, false};
  moving_.clear();
}

// A module-IP set counts its new IP from when it is sent (the module may answer from there before
// its OK).
void UdpChannel::Link::SetSent(Param param, const std::string& argument) {
  if (chosen_) {
    Follow(chosen_());
    if (followed_.empty()) return;
  }
  if (param != Param::IP) return;
  if (auto ip = IpOf(argument)) moving_.push_back(*ip);
}

// The module may take its new address at once or only after a restart: the old one still counts.
// After a DHCP set nobody knows its next address: the next IP it answers from joins.
void UdpChannel::Link::SetTaken(Param param, const std::string& argument) {
  if (chosen_) {
    Follow(chosen_());
    if (followed_.empty()) return;
  }
  if (param == Param::DHCP) where_.learn = true;
  if (param != Param::IP) return;
  const auto ip = IpOf(argument);
  if (ip && std::find(where_.ips.begin(), where_.ips.end(), *ip) == where_.ips.end()) {
    where_.ips.push_back(*ip);
  }
}

}  // namespace tovik
