/*
 * Keeps the modules a search found in a vector, with three indexes into it: one set of (module
 * address, IP) keys that spots repeats, the first position listed at each IP, and every position
 * per module address in list order. Add checks for a repeat before the sanity limit, then sends
 * the shared-address warnings, and only then appends, so each index entry it stores is the new
 * module's position. Clear empties the vector and all three indexes together, which keeps those
 * positions valid. The warning texts show module addresses converted from CP936 to UTF-8.
 */
#include "discovery/ModuleList.h"

#include "platform/Encoding.h"
#include "platform/Texts.h"
#include "transport/Cmsocket.h"

namespace tovik {

ModuleList::Added ModuleList::Add(std::uint32_t ip, std::uint16_t port, const std::string& address,
                                  const WarnShared& warn) {
  // The key is the module address, a NUL, then the IP's four raw bytes, so the IP always fills the
  // key's last four bytes.
  std::string key = address;
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&ip), sizeof ip);
  // A repeat is reported even when the list is full, since this check comes before the limit.
  if (listed_.count(key)) return Added::Repeat;
  if (modules_.size() >= kSanityLimit) return Added::Full;
  const std::string ipText = IpToText(ip);
  if (const auto same = byAddress_.find(address); same != byAddress_.end()) {
    const std::uint32_t listedIp = modules_[same->second.front()].ip;
    // The text lambda captures locals by reference, so `warn` must call `text()` before it
    // returns, as SearchIntake's warners do.
    warn({"mac:" + address, [&] { return SameMacWarning(address, IpToText(listedIp), ipText); }});
  }
  if (const auto same = firstByIp_.find(ip); same != firstByIp_.end()) {
    const std::string& listedAddress = modules_[same->second].address;
    warn({"ip:" + ipText, [&] { return SameIpWarning(ipText, listedAddress, address); }});
  }
  listed_.insert(std::move(key));
  // emplace leaves an existing entry alone, so the first module at an IP stays named. size()
  // before push_back is the new index: the third module gets 2.
  firstByIp_.emplace(ip, modules_.size());
  byAddress_[address].push_back(modules_.size());
  modules_.push_back({ip, port, address});
  return Added::New;
}

std::vector<std::uint32_t> ModuleList::IpsOf(const std::string& address, std::size_t limit,
                                             std::size_t& all) const {
  std::vector<std::uint32_t> ips;
  all = 0;
  if (const auto same = byAddress_.find(address); same != byAddress_.end()) {
    all = same->second.size();
    // With five IPs under one module address and limit 3, the first three IPs are returned and
    // `all` is 5.
    for (std::size_t i = 0; i < all && i < limit; ++i) ips.push_back(modules_[same->second[i]].ip);
  }
  return ips;
}

void ModuleList::Clear() {
  modules_.clear();
  firstByIp_.clear();
  byAddress_.clear();
  listed_.clear();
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
