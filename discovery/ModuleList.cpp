#include "discovery/ModuleList.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/Texts.h"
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

namespace {

// Module addresses are kept as the bytes the module sent; the operator reads them converted.
std::string Shown(const std::string& moduleAddress) {
  return Cp936ToUtf8(moduleAddress);
}

}  // namespace

std::string SameBothWarning(const std::string& address, const std::string& ipText) {
  return Text("search.same_both", {{"mac", Shown(address)}, {"ip", ipText}});
}

std::string SameMacWarning(const std::string& address, const std::string& listedIp,
                           const std::string& ipText) {
  return Text("search.same_mac", {{"mac", Shown(address)}, {"ip1", listedIp}, {"ip2", ipText}});
}

std::string SameIpWarning(const std::string& ipText, const std::string& listedAddress,
                          const std::string& address) {
  return Text("search.same_ip",
              {{"ip", ipText}, {"mac1", Shown(listedAddress)}, {"mac2", Shown(address)}});
}

}  // namespace tovik
