/*
 * Answers questions about the Windows host: its name, its IPv4 adapters and addresses, use of port
 * 5000, and where the executable and its configuration file live. Each adapter query builds a
 * fresh AdapterList and walks its linked list of IP_ADAPTER_ADDRESSES. FirstIpv4 and HoldsAddress
 * match IPv4 unicast addresses kept in network byte order, as sockaddr_in stores them.
 * ConfigFolderFor picks the folder beside the executable or a per-user folder under roaming
 * application data, using IsInstalledCopy and a write probe. SingleInstanceLock owns a named mutex
 * for as long as it lives.
 */
#include "platform/win32/WinHost.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After Winsock's headers.
#include <iphlpapi.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "platform/TextSystem.h"
#include "platform/win32/PortTables.h"
#include "platform/win32/Wide.h"

namespace tovik {

namespace {

// GetAdaptersAddresses' list, IPv4 only, with its buffer.
class AdapterList {
 public:
  AdapterList() {
    ULONG size = 16 * 1024;
    // Starts at 16 KiB. On ERROR_BUFFER_OVERFLOW the call writes the needed size into size, and
    // the next attempt allocates that much. After any other error, or four overflows, buffer_ is
    // null, so First returns nullptr and every walk over the list is empty.
    for (int attempt = 0; attempt < 4; ++attempt) {
      buffer_ = std::make_unique<unsigned char[]>(size);
      const ULONG r = GetAdaptersAddresses(
          AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
          nullptr, First(), &size);
      if (r == NO_ERROR) return;
      if (r != ERROR_BUFFER_OVERFLOW) break;
    }
    buffer_.reset();
  }
  // The pointer is valid only while this AdapterList lives.
  IP_ADAPTER_ADDRESSES* First() const {
    return reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer_.get());
  }

 private:
  std::unique_ptr<unsigned char[]> buffer_;
};

// Only the first IPv4 unicast address of the adapter is taken, in network byte order.
std::optional<std::uint32_t> FirstIpv4(const IP_ADAPTER_ADDRESSES* a) {
  for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
    if (u->Address.lpSockaddr && u->Address.lpSockaddr->sa_family == AF_INET) {
      return reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr;
    }
  }
  return std::nullopt;
}

bool HoldsAddress(const IP_ADAPTER_ADDRESSES* a, std::uint32_t address) {
  for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
    if (u->Address.lpSockaddr && u->Address.lpSockaddr->sa_family == AF_INET &&
        reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr == address) {
      return true;
    }
  }
  return false;
}

bool CanCreateFileIn(const std::string& folder) {
  // The process id in the name keeps two running copies from colliding. CREATE_NEW never
  // overwrites an existing file, and delete-on-close removes the probe when its handle closes. The
  // folder must already end in a separator.
  const std::wstring probe =
      Wide(folder) + L"tovik-write-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string WithBackslash(std::string folder) {
  // "C:\x" becomes "C:\x\" and an empty folder becomes "\". A trailing "/" is accepted as it is.
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

}  // namespace

std::string WinHostFacts::HostName() {
  wchar_t name[256] = {};
  DWORD size = 256;
  // The buffer holds 256 characters; any failure falls back to "localhost".
  if (!GetComputerNameExW(ComputerNamePhysicalDnsHostname, name, &size)) return "localhost";
  return Narrow(name);
}

std::vector<std::uint32_t> WinHostFacts::ResolveHost(const std::string& name) {
  // Name lookups are Winsock's: started here too, since the host facts may be asked first.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  std::vector<std::uint32_t> found;
  if (!started) return found;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return found;
  for (auto* a = list; a; a = a->ai_next) {
    found.push_back(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  }
  freeaddrinfo(list);
  return found;
}

std::optional<std::uint32_t> WinHostFacts::FirstLanAddress() {
  AdapterList list;
  for (auto* a = list.First(); a; a = a->Next) {
    // Adapters that are not up, and loopback, are skipped; the first address in list order wins.
    if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    if (auto ip = FirstIpv4(a)) return ip;
  }
  return std::nullopt;
}

std::vector<AdapterInfo> WinHostFacts::Adapters() {
  std::vector<AdapterInfo> adapters;
  AdapterList list;
  for (auto* a = list.First(); a; a = a->Next) {
    if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    AdapterInfo info;
    info.name = Narrow(a->FriendlyName ? a->FriendlyName : L"");
    if (info.name.empty()) info.name = a->AdapterName ? a->AdapterName : "";
    info.description = Narrow(a->Description ? a->Description : L"");
    if (info.description.empty()) info.description = info.name;
    const auto ip = FirstIpv4(a);
    info.address = ip ? IpToText(*ip) : "0.0.0.0";
    adapters.push_back(std::move(info));
  }
  return adapters;
}

std::string WinHostFacts::InterfaceOfAddress(std::uint32_t address) {
  AdapterList list;
  for (auto* a = list.First(); a; a = a->Next) {
    // Loopback is not skipped here, so a loopback address finds its adapter too; no match gives an
    // empty name.
    if (HoldsAddress(a, address)) return Narrow(a->FriendlyName ? a->FriendlyName : L"");
  }
  return {};
}

std::optional<std::array<std::uint8_t, 6>> WinHostFacts::MacOfAddress(std::uint32_t address) {
  AdapterList list;
  for (auto* a = list.First(); a; a = a->Next) {
    // Only 6-byte hardware addresses qualify; an adapter with another length is passed over and
    // the search goes on.
    if (!HoldsAddress(a, address) || a->PhysicalAddressLength != 6) continue;
    std::array<std::uint8_t, 6> mac{};
    for (int i = 0; i < 6; ++i) mac[i] = a->PhysicalAddress[i];
    return mac;
  }
  return std::nullopt;
}

bool WinHostFacts::Port5000Listed() {
  for (const auto& socket : SocketTables()) {
    // A remote port of 5000 counts as well, so an outgoing connection to that port also makes this
    // true.
    if (socket.localPort == 5000 || socket.remotePort == 5000) return true;
  }
  return false;
}

std::string WinHostFacts::ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return ".\\";
    // A result equal to the buffer size means the path was cut, so the buffer doubles and the call
    // repeats.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  // The trailing separator is kept: "C:\tovik\tovik.exe" gives "C:\tovik\".
  return Narrow(path.substr(0, slash + 1));
}

std::string WinHostFacts::ConfigFolder() {
  return ConfigFolderFor(ExecutableFolder());
}

bool IsInstalledCopy(const std::string& exeFolder) {
  const DWORD attributes =
      GetFileAttributesW(Wide(WithBackslash(exeFolder) + kInstallerMarker).c_str());
  // A directory with the marker's name does not count.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ConfigFolderFor(const std::string& exeFolder) {
  const std::string beside = WithBackslash(exeFolder);
  // An installed copy keeps its file with the user whoever runs it: an elevated run may write
  // Program Files, and the next ordinary run would then read another file.
  if (!IsInstalledCopy(beside) && CanCreateFileIn(beside)) return beside;
  PWSTR appData = nullptr;
  std::string folder;
  // The known-folder call may create the folder. If it fails, the APPDATA environment variable is
  // used instead.
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &appData) == S_OK) {
    folder = Narrow(appData);
  } else if (const wchar_t* env = _wgetenv(L"APPDATA")) {
    folder = Narrow(env);
  }
  CoTaskMemFree(appData);
  // With no per-user folder at all, the executable's folder is returned even if it is not
  // writable.
  if (folder.empty()) return beside;
  folder = WithBackslash(folder) + "tovik\\";
  // The result is ignored, so an existing folder is fine.
  CreateDirectoryW(Wide(folder).c_str(), nullptr);
  return folder;
}

SingleInstanceLock::SingleInstanceLock(const std::string& mutexName) {
  // The name as it is: in the session's namespace, one instance per logged-on user.
  mutex_ = CreateMutexW(nullptr, TRUE, Wide(mutexName).c_str());
  // When the mutex already exists, CreateMutexW still returns a handle but does not grant
  // ownership. GetLastError must be read right after that call to see ERROR_ALREADY_EXISTS.
  acquired_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstanceLock::~SingleInstanceLock() {
  if (!mutex_) return;
  // Only an owned mutex is released; the handle is closed either way.
  if (acquired_) ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

TextSystem RunningTextSystem() {
  return TextSystem::Windows;
}

}  // namespace tovik
