#pragma once
// The system's IPv4 TCP and UDP tables with each socket's process: the one reader behind the host
// facts' port-5000 check and the diagnosis's holders of port 5000.

#include <winsock2.h>
// winsock2.h before windows.h
#include <windows.h>

#include <vector>

namespace tovik {

struct TableSocket {
  const char* protocol = "";  // "udp" or "tcp"
  DWORD localAddress = 0;     // network order
  unsigned localPort = 0;
  unsigned remotePort = 0;  // 0 for UDP, which has no remote end in the table
  DWORD pid = 0;
};

// The UDP table's sockets, then the TCP table's; a table that cannot be read adds none.
std::vector<TableSocket> SocketTables();

}  // namespace tovik
