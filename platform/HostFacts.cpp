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

}  // namespace tovik
