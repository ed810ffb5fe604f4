// The network facts of a Windows PC for the diagnosis of a search: the adapters from
// GetAdaptersAddresses and the holders of port 5000 from the system's TCP and UDP tables, with
// their programs. Windows has no reverse-path filter to read, none of Linux's firewall tools and no
// link-level tap without a capture driver: those parts of the diagnosis say "not checked".

#include <winsock2.h>
#include <ws2tcpip.h>
// After Winsock's headers.
#include <iphlpapi.h>
#include <windows.h>
// objbase.h defines "interface" as a keyword-like macro; our headers use it as a name.
#undef interface

#include <algorithm>
#include <memory>

#include "platform/HostFacts.h"
#include "platform/NetworkFacts.h"
#include "platform/Texts.h"
#include "platform/win32/PortTables.h"
#include "platform/win32/Wide.h"
#include "platform/win32/WinHost.h"

namespace tovik {

namespace {

std::string ProgramOf(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return {};
  wchar_t path[1024];
  DWORD size = 1024;
  std::string program;
  if (QueryFullProcessImageNameW(process, 0, path, &size)) program = Narrow({path, size});
  CloseHandle(process);
  return program;
}

PortHolder Holder(const char* protocol, DWORD localAddress, DWORD pid) {
  PortHolder holder;
  holder.protocol = protocol;
  holder.local = IpToText(localAddress) + ":5000";
  holder.pid = pid ? static_cast<int>(pid) : -1;
  holder.program = pid ? ProgramOf(pid) : std::string();
  if (holder.program.empty()) holder.pid = -1;
  return holder;
}

// The netsh commands that let UDP port 5000 in for each program of this copy, one a line, under
// the names the installer gives its rules (so an install later replaces them).
std::string FirewallRuleCommands(const std::string& folder) {
  std::string commands;
  for (const char* program : {"tovik-cli.exe", "tovik.exe"}) {
    const std::string path = folder + program;
    if (GetFileAttributesW(Wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    if (!commands.empty()) commands += "\n";
    commands += std::string(
                    "  netsh advfirewall firewall add rule name=\"Tovik: module search and "
                    "replies (UDP 5000, ") +
                program + ")\" dir=in action=allow protocol=UDP localport=5000 program=\"" + path +
                "\" profile=any enable=yes";
  }
  return commands;
}

class WinNetworkFacts : public NetworkFacts {
 public:
  std::vector<InterfaceState> Interfaces() override {
    std::vector<InterfaceState> list;
    ULONG size = 16 * 1024;
    std::unique_ptr<unsigned char[]> buffer;
    ULONG r = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && r == ERROR_BUFFER_OVERFLOW; ++attempt) {
      buffer = std::make_unique<unsigned char[]>(size);
      r = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                               reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()), &size);
    }
    if (r != NO_ERROR) return list;
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.get()); a; a = a->Next) {
      if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
      InterfaceState state;
      state.name = Narrow(a->FriendlyName ? a->FriendlyName : L"");
      if (state.name.empty()) state.name = a->AdapterName ? a->AdapterName : "";
      state.up = a->OperStatus != IfOperStatusDown || a->IfType != IF_TYPE_ETHERNET_CSMACD;
      state.carrier = a->OperStatus == IfOperStatusUp;
      state.broadcast = a->IfType != IF_TYPE_PPP && a->IfType != IF_TYPE_TUNNEL;
      for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
        if (!u->Address.lpSockaddr || u->Address.lpSockaddr->sa_family != AF_INET) continue;
        const std::uint32_t ip =
            reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr)->sin_addr.s_addr;
        state.address = ip;
        state.prefix = u->OnLinkPrefixLength;
        const std::uint32_t mask =
            state.prefix == 0 ? 0 : htonl(0xFFFFFFFFu << (32 - std::min(state.prefix, 32)));
        state.broadcastAddress = state.broadcast ? (ip | ~mask) : 0;
        break;
      }
      list.push_back(std::move(state));
    }
    return list;
  }

  std::vector<PortHolder> Port5000Holders() override {
    std::vector<PortHolder> holders;
    for (const auto& socket : SocketTables()) {
      if (socket.localPort == 5000) {
        holders.push_back(Holder(socket.protocol, socket.localAddress, socket.pid));
      }
    }
    return holders;
  }

  // Windows' firewall is not read: none of Linux's tools is there, and its own rules are not
  // parsed. An installed copy's installer offered the rule (its finish page said whether it was
  // made); a zip copy is given the exact commands that let its programs in.
  FirewallState ReadFirewall(const std::string&) override {
    const std::string folder = WinHostFacts().ExecutableFolder();
    FirewallState state;
    state.why = Message("doctor.firewall.windows_unread");
    state.advice = IsInstalledCopy(folder)
                       ? Message("doctor.firewall.windows_advice")
                       : Message("doctor.firewall.windows_command",
                                 {{"commands", FirewallRuleCommands(folder)}});
    return state;
  }
  std::optional<Unchecked> TapUnchecked() override {
    return Unchecked{Message("doctor.link.windows_no_tap"), Message("doctor.link.windows_advice")};
  }
  std::optional<RpFilter> ReversePathFilter(const std::string&) override { return std::nullopt; }

  int OpenTap(const std::string&, Message& error) override {
    error = Message("doctor.link.windows_no_tap");
    return -1;
  }
  std::vector<TappedDatagram> DrainTap(int) override { return {}; }
  void CloseTap(int) override {}
};

}  // namespace

NetworkFacts& SystemNetwork() {
  static WinNetworkFacts facts;
  return facts;
}

}  // namespace tovik
