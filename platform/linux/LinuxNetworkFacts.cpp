/*
 * Gathers the network facts of a Linux PC for the diagnosis: interface states from getifaddrs, the
 * holders of port 5000 by matching /proc/net socket inodes to /proc/<pid>/fd links, the rp_filter
 * settings, the firewall through administration tools run without a shell, and a packet tap for
 * incoming UDP datagrams to port 5000. LinuxNetworkFacts implements NetworkFacts and SystemNetwork
 * hands out its one instance. A tap is used as OpenTap, then DrainTap as often as needed, then
 * CloseTap on the descriptor OpenTap returned.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/NetworkFacts.h"

// Network facts of a Linux PC: getifaddrs, /proc/net, /proc/<pid>/fd, /proc/sys, the firewall's
// own tools and an AF_PACKET socket.

#include "platform/linux/Firewall.h"
#include "platform/linux/KernelTables.h"
#include "platform/posix/IfAddrs.h"

namespace tovik {

namespace {

// Meant for AF_INET sockaddrs; the result stays in network byte order.
std::uint32_t AddressIn(const sockaddr* sa) {
  return reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The first integer in the file; a missing file or non-numeric text gives no value.
std::optional<int> ReadNumber(const std::string& path) {
  std::ifstream in(path);
  int value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// socket inode -> pid, for every process whose descriptors this user may read.
std::map<unsigned long, int> SocketOwners() {
  std::map<unsigned long, int> owners;
  DIR* proc = opendir("/proc");
  if (!proc) return owners;
  // Only numeric /proc entries are processes; an fd folder that cannot be opened is skipped, so
  // its sockets stay unowned.
  while (const dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    const std::string fdDir = "/proc/" + pid + "/fd";
    DIR* fds = opendir(fdDir.c_str());
    if (!fds) continue;
    while (const dirent* fd = readdir(fds)) {
      char target[64];
      const ssize_t n = readlink((fdDir + "/" + fd->d_name).c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      unsigned long inode = 0;
      // A socket descriptor links to "socket:[12345]"; emplace keeps the first pid found, so an
      // inode shared by several processes goes to one of them.
      if (std::sscanf(target, "socket:[%lu]", &inode) == 1) owners.emplace(inode, std::stoi(pid));
    }
    closedir(fds);
  }
  closedir(proc);
  return owners;
}

// The command line when there is one; an empty cmdline falls back to the short name in comm,
// without its line end.
std::string ProgramOf(int pid) {
  const std::string cmdline =
      ProgramFromCmdline(ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline"));
  if (!cmdline.empty()) return cmdline;
  std::string comm = ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// The administration tools are taken from the system's own folders only. The diagnosis is meant to
// run as root, and a search path (a user's ~/bin, a "." in it, a sudo that keeps it) could make it
// run whatever program bears the tool's name.
std::string FindTool(const std::string& name) {
  // A name with a slash would bypass the folder list, so it is refused; /usr/sbin is tried before
  // /sbin and only a regular executable file counts.
  if (name.find('/') != std::string::npos) return {};
  for (const char* folder : {"/usr/sbin", "/sbin"}) {
    const std::string candidate = std::string(folder) + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

// Bounds a whole RunTool call, from fork to the last read.
constexpr int kToolTimeoutMs = 5000;

}  // namespace

class LinuxNetworkFacts : public NetworkFacts {
 public:
  std::vector<InterfaceState> Interfaces() override;
  std::vector<PortHolder> Port5000Holders() override;
  std::optional<RpFilter> ReversePathFilter(const std::string& interface) override;
  FirewallState ReadFirewall(const std::string& interface) override {
    return ReadFirewallWith(RunTool, interface);
  }
  int OpenTap(const std::string& interface, Message& error) override;
  std::vector<TappedDatagram> DrainTap(int fd) override;
  void CloseTap(int fd) override { close(fd); }

 private:
  // Runs an administration tool (no shell); a tool that hangs is ended.
  static ToolOutput RunTool(const std::vector<std::string>& argv);
};

// One entry per non-loopback interface in getifaddrs order; flags come from its first entry,
// address, prefix and broadcast address from its first IPv4 entry, later IPv4 entries being
// skipped.
std::vector<InterfaceState> LinuxNetworkFacts::Interfaces() {
  IfAddrs list;
  std::vector<InterfaceState> interfaces;
  for (const ifaddrs* ifa = list.head; ifa; ifa = ifa->ifa_next) {
    if ((ifa->ifa_flags & IFF_LOOPBACK) || !ifa->ifa_name) continue;
    auto it = std::find_if(interfaces.begin(), interfaces.end(),
                           [&](const InterfaceState& s) { return s.name == ifa->ifa_name; });
    if (it == interfaces.end()) {
      InterfaceState state;
      state.name = ifa->ifa_name;
      state.up = ifa->ifa_flags & IFF_UP;
      state.carrier = ifa->ifa_flags & IFF_RUNNING;
      state.broadcast = ifa->ifa_flags & IFF_BROADCAST;
      interfaces.push_back(state);
      it = interfaces.end() - 1;
    }
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || it->address) continue;
    it->address = AddressIn(ifa->ifa_addr);
    if (ifa->ifa_netmask) it->prefix = __builtin_popcount(AddressIn(ifa->ifa_netmask));
    if ((ifa->ifa_flags & IFF_BROADCAST) && ifa->ifa_broadaddr) {
      it->broadcastAddress = AddressIn(ifa->ifa_broadaddr);
    }
  }
  return interfaces;
}

std::vector<PortHolder> LinuxNetworkFacts::Port5000Holders() {
  std::vector<PortHolder> holders;
  for (const auto& socket : KernelSockets()) {
    if (socket.localPort == 5000) {
      holders.push_back({socket.protocol, socket.local, socket.inode, -1, ""});
    }
  }
  // SocketOwners walks every process's descriptors, so it runs only when some socket holds the
  // port; a holder whose inode has no owner keeps pid -1.
  if (holders.empty()) return holders;
  const auto owners = SocketOwners();
  for (auto& holder : holders) {
    auto owner = owners.find(holder.inode);
    if (owner == owners.end()) continue;
    holder.pid = owner->second;
    holder.program = ProgramOf(owner->second);
  }
  return holders;
}

std::optional<RpFilter> LinuxNetworkFacts::ReversePathFilter(const std::string& interface) {
  const auto all = ReadNumber("/proc/sys/net/ipv4/conf/all/rp_filter");
  const auto own = ReadNumber("/proc/sys/net/ipv4/conf/" + interface + "/rp_filter");
  // Both the global value and the interface's are needed; either missing gives no reading.
  if (!all || !own) return std::nullopt;
  return RpFilter{*all, *own};
}

ToolOutput LinuxNetworkFacts::RunTool(const std::vector<std::string>& argv) {
  ToolOutput result;
  if (argv.empty()) return result;
  const std::string path = FindTool(argv[0]);
  if (path.empty()) return result;
  // Set once the program exists, so a later pipe or fork failure still reports it found, with
  // status -1.
  result.found = true;
  int out[2], err[2];
  // O_CLOEXEC keeps the original pipe ends out of the executed tool; the dup2 copies on 1 and 2
  // stay open.
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Standard input comes from /dev/null, so a tool that reads input sees end of file at once.
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The child runs the full path FindTool returned, also as its argv[0]; if execv returns, exit
    // status 127 reports it.
    args[0] = const_cast<char*>(path.c_str());
    args.push_back(nullptr);
    execv(path.c_str(), args.data());
    _exit(127);
  }
  // The parent drops its write ends so reads return 0 once the child's copies close.
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return result;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolTimeoutMs);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  // Both pipes are read in one loop, so output to one pipe is consumed while the other is still
  // open; the loop ends when both reach end of file or the deadline passes.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Past the deadline the child is killed; its status then reads 128 + 9 = 137 and the error
    // text notes the timeout.
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR also lead to a read; one returning 0, or failing other than by EINTR,
      // closes that pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A normal exit gives its code; a death by signal gives 128 plus the signal number.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (killed) result.err += "\n(ended after " + std::to_string(kToolTimeoutMs) + " ms)";
  return result;
}

int LinuxNetworkFacts::OpenTap(const std::string& interface, Message& error) {
  const unsigned index = if_nametoindex(interface.c_str());
  if (index == 0) {
    error = Message("tap.no_interface", {{"interface", interface}});
    return -1;
  }
  // A SOCK_DGRAM packet socket delivers frames without their link header, so each read starts at
  // the IPv4 header; ETH_P_IP limits it to IPv4.
  const int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, htons(ETH_P_IP));
  if (fd < 0) {
    error = errno == EPERM || errno == EACCES
                ? Message("tap.needs_raw")
                : Message("tap.cannot_listen", {{"why", std::strerror(errno)}});
    return -1;
  }
  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_IP);
  link.sll_ifindex = static_cast<int>(index);
  // Binding to the index limits arrivals to that interface.
  if (bind(fd, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0) {
    error =
        Message("tap.cannot_listen_on", {{"interface", interface}, {"why", std::strerror(errno)}});
    close(fd);
    return -1;
  }
  // Whatever other interfaces queued between socket() and bind() is not this interface's.
  DrainTap(fd);
  return fd;
}

std::vector<TappedDatagram> LinuxNetworkFacts::DrainTap(int fd) {
  std::vector<TappedDatagram> datagrams;
  unsigned char packet[65536];
  for (;;) {
    sockaddr_ll from{};
    socklen_t length = sizeof from;
    // MSG_DONTWAIT ends the loop at the first empty read, returning everything queued.
    const ssize_t n = recvfrom(fd, packet, sizeof packet, MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) break;
    // Own sends, and frames for other hosts a switch floods, are not arrivals at this PC.
    if (from.sll_pkttype == PACKET_OUTGOING || from.sll_pkttype == PACKET_OTHERHOST) continue;
    // IPv4 header, not a later fragment, UDP.
    if (n < 20 || (packet[0] >> 4) != 4) continue;
    // The header length counts 32-bit words: first byte 0x45 gives 20 bytes.
    const std::size_t header = (packet[0] & 0x0F) * 4u;
    // The 13-bit fragment offset; a first fragment (offset 0) carries the UDP header and is kept.
    const bool laterFragment = ((packet[6] & 0x1F) << 8 | packet[7]) != 0;
    if (packet[9] != IPPROTO_UDP || laterFragment || static_cast<std::size_t>(n) < header + 8) {
      continue;
    }
    const unsigned char* udp = packet + header;
    // Ports are big-endian: bytes 0x13 0x88 give 5000.
    const std::uint16_t toPort = static_cast<std::uint16_t>(udp[2] << 8 | udp[3]);
    if (toPort != 5000) continue;
    TappedDatagram d;
    std::memcpy(&d.fromIp, packet + 12, 4);
    std::memcpy(&d.toIp, packet + 16, 4);
    d.fromPort = static_cast<std::uint16_t>(udp[0] << 8 | udp[1]);
    const std::size_t udpLength = static_cast<std::size_t>(udp[4] << 8 | udp[5]);
    const std::size_t available = static_cast<std::size_t>(n) - header - 8;
    // The UDP length minus its 8-byte header bounds the payload, so trailing frame padding is cut:
    // length 9 with 26 bytes available keeps 1. A length below 8 keeps all that arrived.
    const std::size_t payload = udpLength >= 8 ? std::min(udpLength - 8, available) : available;
    d.payload.assign(reinterpret_cast<const char*>(udp + 8), payload);
    datagrams.push_back(std::move(d));
  }
  return datagrams;
}

NetworkFacts& SystemNetwork() {
  // One instance, built on first call, serves the whole process.
  static LinuxNetworkFacts facts;
  return facts;
}

}  // namespace tovik
