/*
 * Turns the kernel's connection tables into sockets with readable local addresses and numeric
 * ports, and builds the port-5000 checks on that. SocketsInTable does the parsing; KernelSockets
 * feeds it all four /proc/net tables, while ConnectionTableListsPort5000 and Port5000SocketsIn
 * filter its result.
 */
#include "platform/linux/KernelTables.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace tovik {

namespace {

// A file that cannot be opened yields empty text, which SocketsInTable turns into no sockets.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The hexadecimal address and port of an "address:port" column, the port compared as a number
// (so neither 50001, C351, nor a port merely starting with the digits 1388 is 5000).
struct Column {
  std::string address;
  unsigned long port = 0;
};

std::optional<Column> ReadColumn(const std::string& column) {
  const auto colon = column.rfind(':');
  // No colon, or nothing after it, means the column is not an address:port pair.
  if (colon == std::string::npos || colon + 1 >= column.size()) return std::nullopt;
  const std::string digits = column.substr(colon + 1);
  if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(),
                                        [](unsigned char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  // The port is read as hex: "0100007F:1388" gives address "0100007F" and port 5000.
  return Column{column.substr(0, colon), std::strtoul(digits.c_str(), nullptr, 16)};
}

// "0100007F" (IPv4) or the 32-digit IPv6 form with its port -> readable text.
std::string ReadableAddress(const std::string& hex, unsigned long port, const std::string& column) {
  if (hex.size() == 8) {
    in_addr a{};
    a.s_addr = static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return std::string(text) + ":" + std::to_string(port);
  }
  if (hex.size() == 32) {
    in6_addr a{};
    // IPv6 is printed as four such words; each is parsed and copied back byte for byte in the same
    // way.
    for (int word = 0; word < 4; ++word) {
      const auto value =
          static_cast<std::uint32_t>(std::strtoul(hex.substr(word * 8, 8).c_str(), nullptr, 16));
      std::memcpy(&a.s6_addr[word * 4], &value, 4);
    }
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &a, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(port);
  }
  // Any other length keeps the column as printed.
  return column;
}

}  // namespace

std::vector<KernelSocket> SocketsInTable(const std::string& table, const std::string& protocol) {
  // Each line: "sl: local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...",
  // addresses as HEXADDR:HEXPORT.
  std::vector<KernelSocket> sockets;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote;
    // The heading starts with "sl" without a colon, so it and any line of fewer than three fields
    // are skipped.
    if (!(fields >> slot >> local >> remote) || slot.back() != ':') continue;
    const auto localColumn = ReadColumn(local);
    const auto remoteColumn = ReadColumn(remote);
    if (!localColumn || !remoteColumn) continue;
    KernelSocket socket;
    socket.protocol = protocol;
    socket.local = ReadableAddress(localColumn->address, localColumn->port, local);
    socket.localPort = localColumn->port;
    socket.remotePort = remoteColumn->port;
    std::string skipped;
    // Skips st, tx:rx, tr:when, retrnsmt, uid and timeout to reach the inode; a line that ends
    // early leaves inode 0.
    for (int i = 0; i < 6 && fields >> skipped; ++i) {
    }
    if (!(fields >> socket.inode)) socket.inode = 0;
    sockets.push_back(std::move(socket));
  }
  return sockets;
}

std::vector<KernelSocket> KernelSockets() {
  std::vector<KernelSocket> sockets;
  for (const char* protocol : {"udp", "udp6", "tcp", "tcp6"}) {
    auto found = SocketsInTable(ReadWholeFile(std::string("/proc/net/") + protocol), protocol);
    sockets.insert(sockets.end(), found.begin(), found.end());
  }
  return sockets;
}

bool ConnectionTableListsPort5000(const std::string& table) {
  // The protocol plays no part in the port test, so it is left empty.
  const auto sockets = SocketsInTable(table, "");
  return std::any_of(sockets.begin(), sockets.end(), [](const KernelSocket& s) {
    return s.localPort == 5000 || s.remotePort == 5000;
  });
}

std::vector<PortHolder> Port5000SocketsIn(const std::string& table, const std::string& protocol) {
  std::vector<PortHolder> holders;
  for (const auto& socket : SocketsInTable(table, protocol)) {
    // pid -1 and an empty program mark a holder not yet matched to a process.
    if (socket.localPort == 5000) holders.push_back({protocol, socket.local, socket.inode, -1, ""});
  }
  return holders;
}

std::string ProgramFromCmdline(std::string cmdline) {
  while (!cmdline.empty() && cmdline.back() == '\0') cmdline.pop_back();
  std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
  return cmdline;
}

}  // namespace tovik
