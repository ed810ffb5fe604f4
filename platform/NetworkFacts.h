#pragma once
// What a diagnosis of the search needs to know about the PC beyond the host facts: the state of
// each network interface, who holds port 5000, the reverse-path filter, the firewall's rules that
// stop UDP port 5000 coming in, and a link-level tap that sees every UDP datagram to port 5000
// reaching an interface before the firewall or the reverse-path filter can drop it. Each system's
// implementation folder reads its own (platform/linux, platform/win32); tests use a fake.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Texts.h"

namespace tovik {

struct InterfaceState {
  std::string name;
  bool up = false;       // administratively up
  bool carrier = false;  // the link is there (a cable, the peer of a virtual pair)
  bool broadcast = false;
  std::optional<std::uint32_t> address;  // first IPv4 address, network order
  int prefix = 0;
  std::uint32_t broadcastAddress = 0;  // network order; 0 when none
};

// A socket that has local port 5000.
struct PortHolder {
  std::string protocol;  // "udp", "udp6", "tcp", "tcp6"
  std::string local;     // as the kernel lists it, e.g. "0.0.0.0:5000"
  unsigned long inode = 0;
  int pid = -1;         // -1: no process this user may look into holds it
  std::string program;  // the process's command line (or name); empty when unknown
};

// The effective reverse-path filter of an interface is the larger of the two values.
struct RpFilter {
  int all = 0;
  int interface = 0;
  int Effective() const { return all > interface ? all : interface; }
};

// Rules of the host's firewall that stop UDP port 5000 coming in.
struct FirewallIssue {
  Message rule;    // where and what, e.g. "table inet t chain input: udp dport 5000 drop"
  Message advice;  // the command that removes or works around it
};
struct FirewallReading {
  std::string source;  // the tool read, e.g. "nft" or "iptables"
  int chains = 0;      // chains looked at
  std::vector<FirewallIssue> issues;
};
// The firewall as a system's facts read it: its rules, or why they could not be read.
struct FirewallState {
  std::optional<FirewallReading> reading;
  Message why;             // without a reading: why not
  Message advice;          // what to look at instead, where this system's firewall is never read
  bool needsRoot = false;  // the reader is there but wants the administrator's rights
};

// A UDP datagram to port 5000 seen on an interface at link level.
struct TappedDatagram {
  std::uint32_t fromIp = 0;  // network order
  std::uint16_t fromPort = 0;
  std::uint32_t toIp = 0;
  std::string payload;
};

// A part of the diagnosis that a system's facts cannot give, whoever runs it: why, and what the
// user can look at instead.
struct Unchecked {
  Message why;
  Message advice;
};

class NetworkFacts {
 public:
  virtual ~NetworkFacts() = default;
  // Set where this system has no link-level tap at all (OpenTap then always fails).
  virtual std::optional<Unchecked> TapUnchecked() { return std::nullopt; }
  // Interfaces in system order, loopback left out.
  virtual std::vector<InterfaceState> Interfaces() = 0;
  // Sockets of the kernel's UDP and TCP tables with local port 5000, and their processes.
  virtual std::vector<PortHolder> Port5000Holders() = 0;
  virtual std::optional<RpFilter> ReversePathFilter(const std::string& interface) = 0;
  // The firewall's rules that stop UDP port 5000 coming in on `interface`.
  virtual FirewallState ReadFirewall(const std::string& interface) = 0;
  // A link-level tap on `interface`: a readable descriptor, or -1 with the reason in `error`.
  virtual int OpenTap(const std::string& interface, Message& error) = 0;
  // Every datagram to UDP port 5000 the tap holds now (others are read and dropped).
  virtual std::vector<TappedDatagram> DrainTap(int fd) = 0;
  virtual void CloseTap(int fd) = 0;
};

// The real network facts of the system the program runs on (Linux's or Windows').
NetworkFacts& SystemNetwork();

}  // namespace tovik
