#pragma once
// What a diagnosis of the search needs to know about the PC beyond the host facts: the state of
// each network interface, who holds port 5000, the reverse-path filter, the firewall's rules (read
// by running the administrator's own tools) and a link-level tap that sees every UDP datagram to
// port 5000 reaching an interface before the firewall or the reverse-path filter can drop it. The
// real implementation reads Linux; tests use a fake.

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

struct ToolOutput {
  bool found = false;  // the program exists
  int status = -1;     // exit status (128 + signal when killed)
  std::string out;     // standard output
  std::string err;     // standard error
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
  // Set where this system's firewall is not read with RunTool's tools at all.
  virtual std::optional<Unchecked> FirewallUnchecked() { return std::nullopt; }
  // Set where this system has no link-level tap at all (OpenTap then always fails).
  virtual std::optional<Unchecked> TapUnchecked() { return std::nullopt; }
  // Interfaces in system order, loopback left out.
  virtual std::vector<InterfaceState> Interfaces() = 0;
  // Sockets of the kernel's UDP and TCP tables with local port 5000, and their processes.
  virtual std::vector<PortHolder> Port5000Holders() = 0;
  virtual std::optional<RpFilter> ReversePathFilter(const std::string& interface) = 0;
  // Runs an administration tool (no shell) and returns what it printed; a tool that hangs is ended.
  virtual ToolOutput RunTool(const std::vector<std::string>& argv) = 0;
  // A link-level tap on `interface`: a readable descriptor, or -1 with the reason in `error`.
  virtual int OpenTap(const std::string& interface, Message& error) = 0;
  // Every datagram to UDP port 5000 the tap holds now (others are read and dropped).
  virtual std::vector<TappedDatagram> DrainTap(int fd) = 0;
  virtual void CloseTap(int fd) = 0;
};

// The readers of the kernel's texts behind the Linux facts. The sockets of one connection table
// (the text of /proc/net/udp and its kin, `protocol` "udp", "udp6", "tcp" or "tcp6") that have
// local port 5000, not yet matched to a process.
std::vector<PortHolder> Port5000SocketsIn(const std::string& table, const std::string& protocol);
// A process's command line from /proc/<pid>/cmdline: its arguments joined by blanks.
std::string ProgramFromCmdline(std::string cmdline);

// The process's network facts: the real Linux ones.
NetworkFacts& LinuxNetwork();
// The real network facts of the system the program runs on (Linux's or Windows').
NetworkFacts& SystemNetwork();

}  // namespace tovik
