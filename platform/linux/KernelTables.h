#pragma once
// The readers of the kernel's texts behind the Linux host and network facts: the connection tables
// (/proc/net/tcp, tcp6, udp, udp6: the data netstat prints), one reader for both the host facts'
// port-5000 check and the diagnosis's holders of port 5000, and a process's command line.

#include <string>
#include <vector>

#include "platform/NetworkFacts.h"

namespace tovik {

// One socket of a connection table.
struct KernelSocket {
  std::string protocol;  // "udp", "udp6", "tcp" or "tcp6"
  std::string local;     // readable, e.g. "0.0.0.0:5000" or "[::]:5000"
  unsigned long localPort = 0;
  unsigned long remotePort = 0;
  unsigned long inode = 0;
};

// The sockets of one table's text; the heading and any line that is not a socket's are skipped.
std::vector<KernelSocket> SocketsInTable(const std::string& table, const std::string& protocol);
// The sockets of all four tables; a table that cannot be read (no IPv6) adds none.
std::vector<KernelSocket> KernelSockets();

// True when a socket of the table has port 5000 as its local or remote port.
bool ConnectionTableListsPort5000(const std::string& table);
// The sockets of the table with local port 5000, not yet matched to a process.
std::vector<PortHolder> Port5000SocketsIn(const std::string& table, const std::string& protocol);

// A process's command line from /proc/<pid>/cmdline: its arguments joined by blanks.
std::string ProgramFromCmdline(std::string cmdline);

}  // namespace tovik
