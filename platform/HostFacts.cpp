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
