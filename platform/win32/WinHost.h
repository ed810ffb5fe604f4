#pragma once
// The host facts of a Windows PC: Winsock's names, GetAdaptersAddresses, the system's TCP and UDP
// tables, GetModuleFileNameW and the user's application-data folder.

#include <windows.h>

#include <string>

#include "platform/HostFacts.h"
#include "platform/System.h"

namespace tovik {

class WinHostFacts : public HostFacts {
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

// The file the installer leaves beside the programs it installs (and no zip holds).
inline constexpr const char* kInstallerMarker = "uninstall.exe";

// Whether the program in `exeFolder` was put there by the installer.
bool IsInstalledCopy(const std::string& exeFolder);

// Where CFG.ini lives for a program in `exeFolder` (trailing "/" or "\"): for an installed copy
// always %APPDATA%\tovik\ (created when missing); for one unpacked from the zip that folder when
// this process may create a file in it (a copy on a USB stick keeps its file beside it), else
// %APPDATA%\tovik\. Returned with a trailing "\".
std::string ConfigFolderFor(const std::string& exeFolder);

// The single-instance guard: a named mutex, held for as long as the object lives (Windows drops it
// when the process ends, also after a crash).
class SingleInstanceLock : public SingleInstance {
 public:
  explicit SingleInstanceLock(const std::string& mutexName);
  ~SingleInstanceLock() override;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  // False when another process holds the mutex already (it "already existed").
  bool Acquired() const override { return acquired_; }

 private:
  HANDLE mutex_ = nullptr;
  bool acquired_ = false;
};

}  // namespace tovik
