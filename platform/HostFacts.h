#pragma once
// What the program needs to know about the PC it runs on: its name and addresses, its network
// adapters, the hardware address behind one of its addresses, whether port 5000 is listed in the
// kernel's connection tables, the folder of its executable and the folder of its configuration
// file. Each system's implementation folder reads its own (SystemHost); tests install a fake with
// SetHost().

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovik {

struct AdapterInfo {
  std::string name;         // interface name, e.g. "eth0"
  std::string description;  // what the adapter list shows before ":"
  std::string address;      // first IPv4 address, dotted; "0.0.0.0" when it has none
};

class HostFacts {
 public:
  virtual ~HostFacts() = default;
  virtual std::string HostName() = 0;
  // IPv4 addresses of a host name, in network byte order (first dotted number in the lowest byte).
  virtual std::vector<std::uint32_t> ResolveHost(const std::string& name) = 0;
  // The first IPv4 address of an up, non-loopback, broadcast-capable interface (network order).
  virtual std::optional<std::uint32_t> FirstLanAddress() = 0;
  // Adapters in system order, loopback left out.
  virtual std::vector<AdapterInfo> Adapters() = 0;
  // Name of the interface that holds a local address, empty when none does.
  virtual std::string InterfaceOfAddress(std::uint32_t address) = 0;
  // Hardware address of the interface that holds a local address.
  virtual std::optional<std::array<std::uint8_t, 6>> MacOfAddress(std::uint32_t address) = 0;
  // True when a local or remote port 5000 appears in the kernel's TCP or UDP tables.
  virtual bool Port5000Listed() = 0;
  // Folder of the running executable, with a trailing "/".
  virtual std::string ExecutableFolder() = 0;
  // Folder of CFG.ini, with a trailing "/": the executable's folder where this user may write it,
  // else the user's configuration folder (created when missing).
  virtual std::string ConfigFolder() = 0;
};

// The process's host facts: the system's own unless a test installed others.
HostFacts& Host();
// The real host facts of the system the program runs on.
HostFacts& SystemHost();

// The adapters a search can go out on, in system order: those with an IPv4 address (an adapter
// without one reports 0.0.0.0).
std::vector<AdapterInfo> AdaptersWithAddress();
// Dotted text of a network-order address, lowest-addressed byte first.
std::string IpToText(std::uint32_t ip);
// The PC's MAC text of a hardware address: six lowercase two-digit groups joined by ":"; empty
// when there is none.
std::string MacText(const std::optional<std::array<std::uint8_t, 6>>& mac);
// The network-order address of a dotted text, read leniently: group i becomes byte i, each group a
// decimal number cut to eight bits, so "255.255.255.255" gives all ones.
std::uint32_t TextToIp(const std::string& text);
// The MAC text ("%02x:" groups, lowercase) of the PC's adapter holding a dotted address; empty
// when no adapter holds it.
std::string LocalMacText(const std::string& addressText);

// Installs `facts` (not owned) as the process's host facts; nullptr restores the real ones.
void SetHost(HostFacts* facts);

}  // namespace tovik
