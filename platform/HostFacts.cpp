#include "platform/HostFacts.h"

#include "platform/LinuxHost.h"

namespace tovik {

namespace {
HostFacts* installed = nullptr;
}

HostFacts& Host() {
  static LinuxHostFacts real;
  return installed ? *installed : real;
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
