#include "platform/LinuxHost.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/IfAddrs.h"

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

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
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

// The port of an "address:port" column of a /proc/net table (the port in hexadecimal).
bool ColumnHasPort(const std::string& column, unsigned long port) {
  const auto colon = column.rfind(':');
  if (colon == std::string::npos || colon + 1 >= column.size()) return false;
  const std::string digits = column.substr(colon + 1);
  if (!std::all_of(digits.begin(), digits.end(),
                   [](unsigned char c) { return std::isxdigit(c); })) {
    return false;
  }
  return std::strtoul(digits.c_str(), nullptr, 16) == port;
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
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
    if (ConnectionTableListsPort5000(ReadWholeFile(table))) return true;
  }
  return false;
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

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The user's configuration folder by the XDG base directory rules, without a trailing "/".
std::string UserConfigHome() {
  // A relative $XDG_CONFIG_HOME is to be ignored: it would put the file wherever the program
  // happened to be started.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return HomeFolder() + "/.config";
}

// mkdir -p; folders it makes are the user's alone, as ~/.config is. Failures are left to the
// write that follows, which names the file it could not write.
void MakeFolders(const std::string& folder) {
  for (std::string::size_type slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(folder.c_str(), 0700);
}

}  // namespace

bool InstalledProgramFolder(const std::string& exeFolder) {
  for (const char* system :
       {"/usr/bin/", "/usr/local/bin/", "/usr/sbin/", "/usr/local/sbin/", "/bin/", "/sbin/"}) {
    if (exeFolder == system) return true;
  }
  if (exeFolder.rfind("/opt/", 0) == 0) return true;
  // An install under any other prefix leaves its copyright file in share/doc beside bin.
  std::error_code ignored;
  return std::filesystem::exists(exeFolder + "../share/doc/tovik/copyright", ignored);
}

std::string ConfigFolderFor(const std::string& exeFolder) {
  // An installed program's folder is the system's even where root may write it: a CFG.ini there
  // would belong to no package and outlive the program's removal. access() asks with the real
  // user's rights and also says no on a read-only mount.
  if (!InstalledProgramFolder(exeFolder) && ::access(exeFolder.c_str(), W_OK | X_OK) == 0) {
    return exeFolder;
  }
  const std::string folder = UserConfigHome() + "/tovik";
  MakeFolders(folder);
  return folder + "/";
}

bool ConnectionTableListsPort5000(const std::string& table) {
  // Each line: "sl local_address rem_address st ...", addresses as HEXADDR:HEXPORT. The port is
  // compared as a number, so 50001 (C351) or a port merely starting with the digits 1388 does not
  // count.
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote;
    if (!(fields >> slot >> local >> remote)) continue;
    if (ColumnHasPort(local, 5000) || ColumnHasPort(remote, 5000)) return true;
  }
  return false;
}

namespace {

// A folder only this user can enter: $XDG_RUNTIME_DIR (private and cleared at logout), else
// /tmp/tovik-<uid>, made with mode 0700. /tmp is shared: anyone may plant a file or a symbolic link
// there under a name we would use, so the folder is taken only when it is a real directory (not a
// link) that this user owns and nobody else may enter. Empty when there is none.
std::string PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return runtime;
  const std::string folder = "/tmp/tovik-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);  // it may exist already; checked below either way
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0077) != 0) {
    return {};
  }
  return folder;
}

// Opens (or creates) the lock file without following a symbolic link at its place, and only when
// it is a regular file: a link planted there could otherwise make us create or lock any file.
int OpenLockFile(const std::string& mutexName) {
  const std::string folder = PrivateRuntimeFolder();
  if (folder.empty()) return -1;
  const std::string path = folder + "/" + mutexName + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& mutexName) {
  fd_ = OpenLockFile(mutexName);
  if (fd_ < 0) {
    // Without a lock file there is no guard; running unguarded beats refusing to run at all.
    acquired_ = true;
    return;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    acquired_ = true;
  } else {
    acquired_ = errno != EWOULDBLOCK;
    close(fd_);
    fd_ = -1;
  }
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tovik
