#include "discovery/ModuleList.h"

#include <algorithm>

#include "transport/Cmsocket.h"

namespace tovik {

ModuleList::Added ModuleList::Add(std::uint32_t ip, std::uint16_t port, const std::string& address,
                                  const std::function<void(const std::string&)>& warn) {
  const auto sameIp = byIp_.find(ip);
  const auto sameAddress = byAddress_.find(address);
  std::vector<std::size_t> alike;
  if (sameIp != byIp_.end()) alike = sameIp->second;
  if (sameAddress != byAddress_.end()) {
    for (std::size_t i : sameAddress->second) {
      if (modules_[i].ip == ip) return Added::Repeat;
      alike.push_back(i);
    }
  }
  if (modules_.size() >= kSanityLimit) return Added::Full;
  // In the list's order, as the window names them.
  std::sort(alike.begin(), alike.end());
  const std::string ipText = IpToText(ip);
  for (std::size_t i : alike) {
    const ListedModule& listed = modules_[i];
    if (listed.address == address) {
      warn(SameMacWarning(address, IpToText(listed.ip), ipText));
    } else {
      warn(SameIpWarning(ipText, listed.address, address));
    }
  }
  byIp_[ip].push_back(modules_.size());
  byAddress_[address].push_back(modules_.size());
  modules_.push_back({ip, port, address});
  return Added::New;
}

void ModuleList::Clear() {
  modules_.clear();
  byIp_.clear();
  byAddress_.clear();
}

}  // namespace tovik
