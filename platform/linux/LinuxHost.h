#pragma once
// The host facts of a Linux PC: getifaddrs, /sys/class/net, /proc/net, /proc/self/exe and the
// XDG base directories.

#include "platform/HostFacts.h"
#include "platform/posix/PosixHost.h"

namespace tovik {

class LinuxHostFacts : public HostFacts {
 public:
  std::string HostName() override;
  std::vector<std::uint32_t> ResolveHost(const std::string& name) override;
  std::optional<std::uint32_t> FirstLanAddress() override;
  std::vector<AdapterInfo> Adapters() override;
  std::string InterfaceOfAddress(std::uint32_t address) override;
  std::optional<std::array<std::uint8_t, 6>> MacOfAddress(std::uint32_t address) override;
  bool Port5000Listed() override;
  std::string ExecutableFolder() override;
  std::string ConfigFolder() override;
};

}  // namespace tovik
