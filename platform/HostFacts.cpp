/*
 * Converts IPv4 addresses between network-order numbers and dotted text, and formats hardware
 * addresses. Every host query goes through Host(), which answers from the HostFacts a test
 * installed with SetHost and from SystemHost otherwise.
 */
#include "platform/HostFacts.h"

#include <cstdio>

namespace tovik {

namespace {
HostFacts* installed = nullptr;
}

HostFacts& Host() {
  return installed ? *installed : SystemHost();
}

std::string IpToText(std::uint32_t ip) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip & 255u, (ip >> 8) & 255u, (ip >> 16) & 255u,
                ip >> 24);
  return text;
}

std::uint32_t TextToIp(const std::string& text) {
  // Group i of the dotted text becomes byte i; each group is read as a decimal number and cut to
  // eight bits, so the broadcast text gives all ones.
  std::uint32_t result = 0;
  int group = 0;
  unsigned value = 0;
  for (char c : text) {
    if (c == '.') {
      if (group < 4) result |= (value & 0xFFu) << (8 * group);
      ++group;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      // The cap stops a long run of digits from growing without bound. After the eight-bit cut,
      // such a group reads 255, and "300" reads 44.
      if (value > 0xFFFF) value = 0xFFFF;
    }
  }
  if (group < 4) result |= (value & 0xFFu) << (8 * group);
  return result;
}

std::string LocalMacText(const std::string& addressText) {
  return MacText(Host().MacOfAddress(TextToIp(addressText)));
}

std::string MacText(const std::optional<std::array<std::uint8_t, 6>>& mac) {
  if (!mac) return {};
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", (*mac)[0], (*mac)[1], (*mac)[2],
                (*mac)[3], (*mac)[4], (*mac)[5]);
  return text;
}

void SetHost(HostFacts* facts) {
  installed = facts;
}

std::vector<AdapterInfo> AdaptersWithAddress() {
  std::vector<AdapterInfo> listed;
  for (auto& adapter : Host().Adapters()) {
    if (!adapter.address.empty() && adapter.address[0] != '0') listed.push_back(std::move(adapter));
  }
  return listed;
}

}  // namespace tovik
