#include "app/Mylib.h"
#include "discovery/ModuleList.h"
#include "platform/Encoding.h"
#include "transport/Cmsocket.h"

// The module tables: every search reply taken in becomes one entry, with warnings when its address
// or its module address repeats one already listed.

namespace tovik {

void TMYCLASS::ClearModules() {
  SelectedModule = -1;
  ModuleCount = 0;
  ModuleIPs.fill(0);
  ModuleMacs.fill("0");
}

std::string TMYCLASS::AddModule(std::uint32_t ip, std::uint16_t port, const std::string& address,
                                const WarnShared& warn) {
  const std::string ipText = IpToText(ip);
  auto store = [&](int n) {
    const auto at = static_cast<std::size_t>(n);
    ModuleIPs[at] = ip;
    ModulePorts[at] = port;
    ModuleMacs[at] = address;
    ModuleCount = n + 1;
    return ModuleLine(n);
  };
  if (ModuleCount == 0) return store(0);
  // ModuleCount is read afresh at every step: a warning box keeps the loop running, and replies
  // taken in meanwhile append to the tables; this reply is then compared with them too and lands
  // after them.
  for (int i = 0; i < ModuleCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::uint32_t listedIp = ModuleIPs[at];
    const std::string listedAddress = ModuleMacs[at];
    if (listedIp == ip && listedAddress == address) {
      warn({"both:" + address + "@" + ipText, [&] { return SameBothWarning(address, ipText); }});
    } else if (listedAddress == address) {
      warn({"mac:" + address, [&] { return SameMacWarning(address, IpToText(listedIp), ipText); }});
    } else if (listedIp == ip) {
      warn({"ip:" + ipText, [&] { return SameIpWarning(ipText, listedAddress, address); }});
    }
    if (i == ModuleCount - 1 && ModuleCount < kMaxModules) return store(ModuleCount);
  }
  return {};
}

void TMYCLASS::ClearSeenReplies() {
  SeenReplies.fill(std::string{});
}

// Only a reply without a module address is dropped: two modules sharing one MAC address must still
// reach the duplicate warnings, and a repeated answer of one module is worth a warning as well.
bool TMYCLASS::Holds(std::uint32_t ip, const std::string& address) const {
  for (int i = 0; i < ModuleCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (ModuleIPs[at] == ip && ModuleMacs[at] == address) return true;
  }
  return false;
}

bool TMYCLASS::CheckSeenReply(const std::string& address) const {
  return address.empty();
}

void TMYCLASS::RecordSeenReply(const std::string& address) {
  for (auto& seen : SeenReplies) {
    if (seen.empty()) {
      seen = address;
      return;
    }
  }
}

std::string TMYCLASS::ModuleLine(int index) const {
  if (index < 0 || index >= kMaxModules) return {};
  const auto at = static_cast<std::size_t>(index);
  return IpToText(ModuleIPs[at]) + ":" + Cp936ToUtf8(ModuleMacs[at]);
}

}  // namespace tovik
