// The parts of the system seam that are Linux's own.

#include "platform/HostFacts.h"
#include "platform/linux/LinuxHost.h"

namespace tovik {

HostFacts& SystemHost() {
  static LinuxHostFacts facts;
  return facts;
}

}  // namespace tovik
