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
