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
  for (std::uint32_t bit = 0x80000000u; bit != 0 && (mask & bit); bit >>= 1) ++prefix;
  return prefix;
}

namespace {

std::string Dotted(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// The rules of the module IP within its subnet.
std::optional<Message> IpRuleBroken(const ModuleAddresses& a, std::uint32_t ip,
                                    std::optional<std::uint32_t> mask) {
  if (ip == 0) return Message("cli.address.zero_ip");
  if (!mask || !MaskPrefix(*mask)) return std::nullopt;
  // A /31 or /32 has no network or broadcast address of its own.
  if (*MaskPrefix(*mask) >= 31) return std::nullopt;
  const std::vector<MessageArg> args{{"ip", a.ip}, {"mask", a.mask}};
  if ((ip & ~*mask) == 0) return Message("cli.address.network_ip", args);
  if ((ip & ~*mask) == ~*mask) return Message("cli.address.broadcast_ip", args);
  return std::nullopt;
}

}  // namespace

std::optional<Message> MaskRuleBroken(const ModuleAddresses& a) {
  const auto mask = ParseDotted(a.mask);
  if (a.setsMask && mask && !MaskPrefix(*mask)) {
    return Message("cli.address.mask_gaps", {{"mask", a.mask}});
  }
  const auto ip = ParseDotted(a.ip);
  if ((a.setsIp || a.setsMask) && ip) {
    if (auto broken = IpRuleBroken(a, *ip, mask)) return broken;
  }
  const auto gateway = ParseDotted(a.gateway);
  if (a.setsGateway && gateway && *gateway != 0 && ip && mask && MaskPrefix(*mask) &&
      (*gateway & *mask) != (*ip & *mask)) {
    return Message("cli.address.gateway_outside",
                   {{"gateway", a.gateway},
                    {"subnet", Dotted(*ip & *mask) + "/" + std::to_string(*MaskPrefix(*mask))},
                    {"ip", a.ip},
                    {"mask", a.mask}});
  }
  return std::nullopt;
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
  entries_.push_back({-1, How::Pc, adapter, ip});
}

std::optional<Message> SegmentAddresses::Conflict(int module, const std::string& ip) const {
  const auto wanted = ParseDotted(ip);
  if (!wanted) return std::nullopt;
  for (const auto& e : entries_) {
    if ((e.module == module && e.how != How::Pc) || ParseDotted(e.ip) != wanted) continue;
    const std::vector<MessageArg> args{{"ip", ip}, {"who", e.who}};
    switch (e.how) {
      case How::Answers:
        return Message("cli.address.module_answers", args);
      case How::Holds:
        return Message("cli.address.module_holds", args);
      case How::Takes:
        return Message("cli.address.module_takes", args);
      case How::Pc:
        return Message("cli.address.pc_holds", args);
    }
  }
  return std::nullopt;
}

}  // namespace tovik
