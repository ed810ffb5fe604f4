/*
 * Turns IPv4 addresses, masks and subnets into text and back, builds list and count messages, and
 * maps socket error codes to messages for the doctor's reports. Addresses stay in network byte
 * order throughout: MaskOf returns network order so it can be ANDed straight with stored
 * addresses, and FreeAddressIn moves to host order only to count through a subnet.
 */
#include "doctor/Words.h"

#include <algorithm>

#include "platform/Escape.h"
#include "platform/HostFacts.h"
#include "platform/Posix.h"

namespace tovik::doctor {

namespace {
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;
}  // namespace

std::string Dotted(std::uint32_t ip) {
  return IpToText(ip);
}

std::uint32_t MaskOf(int prefix) {
  const std::uint32_t host = prefix <= 0 ? 0 : prefix >= 32 ? kAllOnes : kAllOnes << (32 - prefix);
  return htonl(host);
}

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

Message ListOf(std::vector<Message> items, std::size_t limit) {
  // Past the limit the surplus is dropped and "..." takes its place, so the reader sees that more
  // were left out.
  if (items.size() > limit) {
    items.resize(limit);
    items.push_back(Literal("..."));
  }
  if (items.empty()) return {};
  Message list = std::move(items.back());
  // Folds from the back: [a, b, c] becomes list(a, list(b, c)), each step nesting the rest under
  // "doctor.list". The i-- > 0 test starts at the second-to-last item and stops after index 0.
  for (std::size_t i = items.size() - 1; i-- > 0;) {
    list = Message("doctor.list", {{"first", std::move(items[i])}, {"rest", std::move(list)}});
  }
  return list;
}

Message Count(std::size_t n, const std::string& noun) {
  return Message::Count(n, "doctor.count." + noun + ".one", "doctor.count." + noun + ".many");
}

// Escaped as every face escapes what came from the network; cut first, so a long datagram costs
// no more than its first bytes.
std::string Shown(const std::string& bytes, std::size_t limit) {
  // Cutting before escaping keeps the cost bound by the limit; "..." after the closing text marks
  // a cut datagram.
  const std::string shown = EscapeControls(std::string_view(bytes).substr(0, limit));
  return "\"" + shown + (bytes.size() > limit ? "..." : "") + "\"";
}

std::uint32_t ParseIp(const std::string& text) {
  in_addr a{};
  return inet_aton(text.c_str(), &a) ? a.s_addr : 0;
}

std::string FreeAddressIn(const InterfaceState& adapter, const std::vector<std::uint32_t>& taken) {
  // A /31 or /32 leaves no spare host address to suggest.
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
  // Any code not listed here maps to the "unexpected" message.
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

}  // namespace tovik::doctor
