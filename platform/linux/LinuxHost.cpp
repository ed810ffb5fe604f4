#include "platform/linux/LinuxHost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/linux/KernelTables.h"
#include "platform/posix/IfAddrs.h"

namespace tovik {

namespace {

bool IsIPv4(const ifaddrs* ifa) {
  return ifa->ifa_addr && ifa->ifa_addr->sa_family == AF_INET;
}

std::uint32_t AddressOf(const ifaddrs* ifa) {
  return reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr.s_addr;
}

// First line of a small sysfs file, empty when it cannot be read.
std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The name of an interface with what sysfs adds to it: the alias an administrator gave it, else the
// driver behind it ("eth0 (e1000e)"); virtual interfaces have neither and keep their bare name.
std::string DescribeInterface(const std::string& name) {
  const std::string base = "/sys/class/net/" + name;
  const std::string alias = ReadFirstLine(base + "/ifalias");
  if (!alias.empty()) return name + " (" + alias + ")";
  char target[512];
  const ssize_t n = readlink((base + "/device/driver").c_str(), target, sizeof target - 1);
  if (n > 0) {
    target[n] = '\0';
    std::string driver = target;
    driver = driver.substr(driver.rfind('/') + 1);
    if (!driver.empty()) return name + " (" + driver + ")";
  }
  return name;
}

}  // namespace

std::string LinuxHostFacts::HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::vector<std::uint32_t> LinuxHostFacts::ResolveHost(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;  // one entry per address, not one per socket type
  addrinfo* result = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0) return {};
  std::vector<std::uint32_t> addresses;
  for (const addrinfo* ai = result; ai; ai = ai->ai_next) {
    const auto address = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
  freeaddrinfo(result);
  return addresses;
}

std::optional<std::uint32_t> LinuxHostFacts::FirstLanAddress() {
  IfAddrs list;
  for (const ifaddrs* ifa = list.head; ifa; ifa = ifa->ifa_next) {
    if (!IsIPv4(ifa)) continue;
    const unsigned flags = ifa->ifa_flags;
    if ((flags & IFF_UP) && !(flags & IFF_LOOPBACK) && (flags & IFF_BROADCAST)) {
      return AddressOf(ifa);
    }
  }
  return std::nullopt;
}

std::vector<AdapterInfo> LinuxHostFacts::Adapters() {
  IfAddrs list;
  std::vector<AdapterInfo> adapters;
  auto find = [&adapters](const std::string& name) {
    return std::find_if(adapters.begin(), adapters.end(),
                        [&name](const AdapterInfo& a) { return a.name == name; });
  };
  // getifaddrs lists every interface once per address family; the first mention fixes the order.
  for (const ifaddrs* ifa = list.head; ifa; ifa = ifa->ifa_next) {
    if ((ifa->ifa_flags & IFF_LOOPBACK) || !ifa->ifa_name) continue;
    const std::string name = ifa->ifa_name;
    auto it = find(name);
    if (it == adapters.end()) {
      adapters.push_back({name, DescribeInterface(name), "0.0.0.0"});
      it = adapters.end() - 1;
    }
    // Only the first IPv4 address stands for the adapter.
    if (IsIPv4(ifa) && it->address == "0.0.0.0") it->address = IpToText(AddressOf(ifa));
  }
  return adapters;
}

std::string LinuxHostFacts::InterfaceOfAddress(std::uint32_t address) {
  IfAddrs list;
  for (const ifaddrs* ifa = list.head; ifa; ifa = ifa->ifa_next) {
    if (IsIPv4(ifa) && AddressOf(ifa) == address && ifa->ifa_name) return ifa->ifa_name;
  }
  return {};
}

std::optional<std::array<std::uint8_t, 6>> LinuxHostFacts::MacOfAddress(std::uint32_t address) {
  const std::string name = InterfaceOfAddress(address);
  if (name.empty()) return std::nullopt;
  IfAddrs list;
  for (const ifaddrs* ifa = list.head; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_PACKET || name != ifa->ifa_name) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(ifa->ifa_addr);
    // Tunnels and the like have no 6-byte hardware address.
    if (link->sll_halen != 6) return std::nullopt;
    std::array<std::uint8_t, 6> mac{};
    std::copy(link->sll_addr, link->sll_addr + 6, mac.begin());
    return mac;
  }
  return std::nullopt;
}

bool LinuxHostFacts::Port5000Listed() {
  // The data netstat prints; a table that cannot be read (no /proc, no IPv6) gives no warning.
  const auto sockets = KernelSockets();
  return std::any_of(sockets.begin(), sockets.end(), [](const KernelSocket& s) {
    return s.localPort == 5000 || s.remotePort == 5000;
  });
}

std::string LinuxHostFacts::ExecutableFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  path[n] = '\0';
  std::string folder = path;
  return folder.substr(0, folder.rfind('/') + 1);
}

std::string LinuxHostFacts::ConfigFolder() {
  return ConfigFolderFor(ExecutableFolder());
}

}  // namespace tovik
