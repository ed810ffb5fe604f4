#pragma once
// The host facts of a Linux PC: getifaddrs, /sys/class/net, /proc/net, /proc/self/exe and the
// XDG base directories.

#include "platform/HostFacts.h"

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

// Where CFG.ini lives for a program in `exeFolder` (trailing "/"): that folder when the program is
// not installed and this process may write into it (a copy run from a USB stick or a build folder
// keeps its file beside it); otherwise $XDG_CONFIG_HOME/tovik/ ($HOME/.config/tovik/ when that is
// unset or not absolute), created with its missing parents, whoever runs it (root too). Returned
// with a trailing "/".
std::string ConfigFolderFor(const std::string& exeFolder);

// Whether `exeFolder` (trailing "/") is an installed program's: a system bin folder, a folder
// under /opt, or the bin folder of an install under any other prefix.
bool InstalledProgramFolder(const std::string& exeFolder);

// True when any line of a kernel connection table (the text of /proc/net/tcp and its kin) names
// port 5000 as local or remote port.
bool ConnectionTableListsPort5000(const std::string& table);

// The single-instance guard: holds an flock on a lock file named after `mutexName` for as long as
// the object lives (the kernel drops it when the process ends, also after a crash).
class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(const std::string& mutexName);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  // False when another process holds the lock already (the mutex "already existed").
  bool Acquired() const { return acquired_; }

 private:
  int fd_ = -1;
  bool acquired_ = false;
};

}  // namespace tovik
