// The port-5000 check over the kernel's connection tables (the text of /proc/net/tcp and its kin).

#include <gtest/gtest.h>

#include "platform/linux/KernelTables.h"

namespace tovik {
namespace {

// The column-title line the kernel prints before the rows; the "header only" case shows that this
// line alone never counts as a listing.
const char* kHeader =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n";

// Builds a two-row table: row 0 is a fixed listener that never matches, and row 1 carries the
// given local and remote fields in the kernel's hex "address:port" form, so that only row 1
// differs between cases.
std::string Table(const std::string& local, const std::string& remote) {
  return std::string(kHeader) +
         "   0: 0100007F:0277 00000000:0000 0A 00000000:00000000 00:00000000 "
         "00000000     0        0 1 1\n" +
         "   1: " + local + " " + remote +
         " 01 00000000:00000000 00:00000000 00000000  1000        0 2 1\n";
}

// Port 5000 is 0x1388. A row counts only when the whole port field after the colon is 1388, in
// either case of hex and in either column: 13880, an address ending in 1388, and the neighbours
// 0138 and 1389 do not count.
TEST(ConnectionTable, Port5000AsLocalOrRemotePortAndNothingElse) {
  struct Case {
    const char* what;
    std::string table;
    bool listed;
  };
  const std::vector<Case> cases = {
      {"local port 5000", Table("0100007F:1388", "00000000:0000"), true},
      {"remote port 5000 only", Table("0A00000F:D431", "C6120101:1388"), true},
      {"lower-case hex", Table("0a00000f:d431", "c6120101:1388"), true},
      {"IPv6 local port 5000",
       Table("00000000000000000000000000000000:1388", "00000000000000000000000000000000:0000"),
       true},
      {"port 50001 (C351)", Table("0100007F:C351", "00000000:0000"), false},
      {"port 0x13880 begins with 1388", Table("0100007F:13880", "00000000:0000"), false},
      {"address ending in 1388", Table("00001388:0050", "00001388:0050"), false},
      {"port 0x0138 and 0x1389", Table("0100007F:0138", "0100007F:1389"), false},
      {"header only", kHeader, false},
      {"empty (unreadable) table", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectionTableListsPort5000(c.table), c.listed) << c.what;
}

}  // namespace
}  // namespace tovik
