#pragma once
// The PC the tests and fuzz targets work from: host name "bench-pc", 198.18.0.1 on adapter eth0
// with the address 02:00:c6:12:00:01, local to the in-memory network.

#include <cstdint>

#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"

namespace tovik {

inline constexpr std::uint32_t kBenchPcIp = Ip(198, 18, 0, 1);
inline constexpr const char* kBenchPcInterface = "eth0";
inline constexpr const char* kBenchPcMac = "02:00:c6:12:00:01";  // as MacText writes it

// Sets up `host` and `net` as the bench PC; the caller installs them as the process's.
inline void SetUpBenchPc(FakeHost& host, FakeNetwork& net) {
  host.hostName = "bench-pc";
  host.names["bench-pc"] = {kBenchPcIp};
  host.firstLan = kBenchPcIp;
  host.adapters = {AdapterInfo{kBenchPcInterface, kBenchPcInterface, IpToText(kBenchPcIp)}};
  host.interfaces[kBenchPcIp] = kBenchPcInterface;
  host.macs[kBenchPcIp] = {0x02, 0x00, 0xc6, 0x12, 0x00, 0x01};
  net.AddLocalAddress(kBenchPcIp);
}

}  // namespace tovik
