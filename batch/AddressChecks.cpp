/*
 * Checks a module's IPv4 address, mask and gateway, and looks for clashes with other addresses on
 * the segment. Addresses are parsed into host-order 32-bit numbers. AddressRuleBroken reads all
 * three fields, then judges the mask, the IP and the gateway in that order, and returns the first
 * broken rule as a Message. The gateway check relies on the prefix that the mask check stores.
 * SegmentAddresses records entries in the order it is given them, and Conflict scans them in that
 * order, so the first clash found is the one reported.
 */
#include "batch/AddressChecks.h"

#include <charconv>

namespace tovik {

std::optional<std::uint32_t> ParseDotted(const std::string& text) {
  std::uint32_t address = 0;
  const char* at = text.data();
  const char* end = at + text.size();
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (at == end || *at != '.') return std::nullopt;
      ++at;
    }
    unsigned value = 0;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc{} || next == at || next - at > 3 || value > 255) return std::nullopt;
    address = (address << 8) | value;
    at = next;
  }
  if (at != end) return std::nullopt;
  return address;
}

std::optional<int> MaskPrefix(std::uint32_t mask) {
  // The ones come first when the inverse is one less than a power of two.
  const std::uint32_t hosts = ~mask;
  if ((hosts & (hosts + 1)) != 0) return std::nullopt;
  int prefix = 0;
  // Counts ones from the top bit and stops at the first zero; `bit != 0` ends the loop after 32
  // for an all-ones mask.
  for (std::uint32_t bit = 0x80000000u; bit != 0 && (mask & bit); bit >>= 1) ++prefix;
  return prefix;
}

namespace {

std::string Dotted(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// An address no host of a subnet may hold, whatever its mask: the rule it breaks.
const char* OffLimits(std::uint32_t address) {
  if (address == 0) return "cli.address.rule.zero";
  if (address == 0xFFFFFFFFu) return "cli.address.rule.limited_broadcast";
  if ((address >> 24) == 127) return "cli.address.rule.loopback";
  // Top nibble 0xE covers 224 to 239 and 0xF covers 240 to 255.
  if ((address >> 28) == 0xE) return "cli.address.rule.multicast";
  if ((address >> 28) == 0xF) return "cli.address.rule.reserved";
  return nullptr;
}

struct Triple {
  std::uint32_t ip, mask, gateway;
  int prefix;
};

// The three fields read as addresses; the first that does not read is refused by its name.
std::optional<Message> ReadTriple(const ModuleAddresses& a, Triple& t) {
  const std::pair<const char*, const std::string*> fields[] = {
      {"module_ip", &a.ip}, {"mask", &a.mask}, {"gateway", &a.gateway}};
  // Runs parallel to `fields`, so each parsed value lands in the Triple member of the same field.
  std::uint32_t* into[] = {&t.ip, &t.mask, &t.gateway};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = ParseDotted(*fields[i].second);
    if (!value) {
      return Message("cli.address.unreadable",
                     {{"field", fields[i].first}, {"value", *fields[i].second}});
    }
    *into[i] = *value;
  }
  return std::nullopt;
}

std::optional<Message> MaskBroken(const ModuleAddresses& a, Triple& t) {
  const auto prefix = MaskPrefix(t.mask);
  if (!prefix) return Message("cli.address.mask_gaps", {{"mask", a.mask}});
  // Refuses prefix 0 and /31 and /32; t.prefix is set only when the mask passes, and GatewayBroken
  // reads it.
  if (*prefix == 0 || *prefix > 30) {
    return Message("cli.address.mask_size",
                   {{"mask", a.mask}, {"prefix", std::to_string(*prefix)}});
  }
  t.prefix = *prefix;
  return std::nullopt;
}

std::optional<Message> IpBroken(const ModuleAddresses& a, const Triple& t) {
  if (const char* rule = OffLimits(t.ip)) {
    return Message("cli.address.ip_off_limits", {{"ip", a.ip}, {"rule", Message(rule)}});
  }
  const std::vector<MessageArg> args{{"ip", a.ip}, {"mask", a.mask}};
  if ((t.ip & ~t.mask) == 0) return Message("cli.address.network_ip", args);
  if ((t.ip & ~t.mask) == ~t.mask) return Message("cli.address.broadcast_ip", args);
  return std::nullopt;
}

std::optional<Message> GatewayBroken(const ModuleAddresses& a, const Triple& t) {
  const std::string subnet = Dotted(t.ip & t.mask) + "/" + std::to_string(t.prefix);
  const std::vector<MessageArg> args{
      {"gateway", a.gateway}, {"subnet", subnet}, {"ip", a.ip}, {"mask", a.mask}};
  if (t.gateway == 0) return Message("cli.address.gateway_zero", args);
  // The subnet is checked before equality with the IP, so a gateway outside the subnet reports
  // that first.
  if ((t.gateway & t.mask) != (t.ip & t.mask)) return Message("cli.address.gateway_outside", args);
  if (t.gateway == t.ip) return Message("cli.address.gateway_is_ip", args);
  if ((t.gateway & ~t.mask) == 0) return Message("cli.address.gateway_network", args);
  if ((t.gateway & ~t.mask) == ~t.mask) return Message("cli.address.gateway_broadcast", args);
  return std::nullopt;
}

}  // namespace

std::optional<Message> AddressRuleBroken(const ModuleAddresses& a) {
  // A write that sets none of the three fields is not judged, even when the held values are
  // unreadable. The later checks must run in this order because they use the mask and the prefix
  // filled in before them.
  if (!a.Touched()) return std::nullopt;
  Triple t{};
  if (auto unread = ReadTriple(a, t)) return unread;
  if (auto broken = MaskBroken(a, t)) return broken;
  if (auto broken = IpBroken(a, t)) return broken;
  return GatewayBroken(a, t);
}

void SegmentAddresses::Answers(int module, const std::string& mac, const std::string& ip) {
  entries_.push_back({module, How::Answers, mac, ip});
}

void SegmentAddresses::Holds(int module, const std::string& mac, const std::string& ip) {
  entries_.push_back({module, How::Holds, mac, ip});
}

void SegmentAddresses::Takes(int module, const std::string& mac, const std::string& ip) {
  entries_.push_back({module, How::Takes, mac, ip});
}

void SegmentAddresses::Pc(const std::string& adapter, const std::string& ip) {
  // The PC is entered as module -1, with the adapter name as `who`.
  entries_.push_back({-1, How::Pc, adapter, ip});
}

void SegmentAddresses::HoldsUnknown(int module, const std::string& mac) {
  entries_.push_back({module, How::Unknown, mac, ""});
}

std::optional<Message> SegmentAddresses::Conflict(int module, const std::string& ip) const {
  const auto wanted = ParseDotted(ip);
  // An unreadable `ip` yields no conflict.
  if (!wanted) return std::nullopt;
  for (const auto& e : entries_) {
    // The module's own entries are skipped, but PC entries are always examined.
    if (e.module == module && e.how != How::Pc) continue;
    const std::vector<MessageArg> args{{"ip", ip}, {"who", e.who}};
    // Another module that did not say what it holds clashes with any IP, so this returns before
    // the IPs are compared.
    if (e.how == How::Unknown) return Message("cli.address.module_unknown", args);
    // An entry whose IP does not parse yields nothing here, never equals `wanted`, and is passed
    // over.
    if (ParseDotted(e.ip) != wanted) continue;
    switch (e.how) {
      case How::Answers:
        return Message("cli.address.module_answers", args);
      case How::Holds:
        return Message("cli.address.module_holds", args);
      case How::Takes:
        return Message("cli.address.module_takes", args);
      case How::Pc:
        return Message("cli.address.pc_holds", args);
      case How::Unknown:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace tovik
