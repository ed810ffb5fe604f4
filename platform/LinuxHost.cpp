/*
 * Linux definitions of the host facts that give fixed answers: no host name, addresses, adapters,
 * interface or hardware address, port 5000 never listed, and the current folder as the
 * executable's.
 */
#include "platform/LinuxHost.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

std::string LinuxHostFacts::HostName() { return {}; }
std::vector<std::uint32_t> LinuxHostFacts::ResolveHost(const std::string&) { return {}; }
std::optional<std::uint32_t> LinuxHostFacts::FirstLanAddress() { return std::nullopt; }
std::vector<AdapterInfo> LinuxHostFacts::Adapters() { return {}; }
std::string LinuxHostFacts::InterfaceOfAddress(std::uint32_t) { return {}; }
std::optional<std::array<std::uint8_t, 6>> LinuxHostFacts::MacOfAddress(std::uint32_t) { return std::nullopt; }
bool LinuxHostFacts::Port5000Listed() { return false; }
std::string LinuxHostFacts::ExecutableFolder() { return "./"; }
bool ConnectionTableListsPort5000(const std::string&) { return false; }
// The lock is marked acquired for any name and holds nothing to release.
SingleInstanceLock::SingleInstanceLock(const std::string&) { acquired_ = true; }
SingleInstanceLock::~SingleInstanceLock() = default;

}  // namespace tovik
