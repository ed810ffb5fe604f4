/*
 * Reads the system's IPv4 UDP and TCP tables, with each socket's owning process, into TableSocket
 * rows. ReadTable grows its buffer until the table fits.
 */
#include "platform/win32/PortTables.h"

#include <ws2tcpip.h>
// After Winsock's headers.
#include <iphlpapi.h>

namespace tovik {

namespace {

std::vector<unsigned char> ReadTable(bool tcp) {
  std::vector<unsigned char> buffer;
  DWORD size = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each attempt grows the buffer to the size the last call asked for plus 4096 bytes, for a
    // table that grows between calls; after four attempts, or on any other error, the result is
    // empty.
    buffer.resize(size + 4096);
    size = DWORD(buffer.size());
    const DWORD r =
        tcp ? GetExtendedTcpTable(buffer.data(), &size, TRUE, AF_INET, TCP_TABLE_OWNER_PID_ALL, 0)
            : GetExtendedUdpTable(buffer.data(), &size, TRUE, AF_INET, UDP_TABLE_OWNER_PID, 0);
    if (r == NO_ERROR) return buffer;
    if (r != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return {};
}

unsigned Port(DWORD tablePort) {
  // The table keeps the port in network order in the DWORD's low 16 bits, so it is cut to u_short
  // before ntohs.
  return ntohs(u_short(tablePort));
}

}  // namespace

std::vector<TableSocket> SocketTables() {
  std::vector<TableSocket> sockets;
  const auto udp = ReadTable(false);
  if (!udp.empty()) {
    const auto* table = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID*>(udp.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const auto& row = table->table[i];
      sockets.push_back({"udp", row.dwLocalAddr, Port(row.dwLocalPort), 0, row.dwOwningPid});
    }
  }
  const auto tcp = ReadTable(true);
  if (!tcp.empty()) {
    const auto* table = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(tcp.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
      const auto& row = table->table[i];
      sockets.push_back(
          {"tcp", row.dwLocalAddr, Port(row.dwLocalPort), Port(row.dwRemotePort), row.dwOwningPid});
    }
  }
  return sockets;
}

}  // namespace tovik
