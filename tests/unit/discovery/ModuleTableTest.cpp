// The module tables on their own: entries, list lines, the three duplicate warnings and the record
// of replies seen during a search.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Mylib.h"
#include "discovery/ModuleList.h"
#include "platform/virtual/FakeHost.h"

namespace tovik {
namespace {

// One search reply: the sender's address as the 32-bit value Ip() builds, and the module address
// text as received.
struct Reply {
  std::uint32_t ip;
  std::string address;
};

// Adds the replies in order; returns the list lines and the warnings they drew, in order.
struct Intake {
  TMYCLASS table;
  std::vector<std::string> lines;
  std::vector<std::string> warnings;

  // AddModule returns the list line for the new entry. An empty line adds nothing to `lines`; the
  // full-table test shows replies past 256 give no line but still warn.
  void Take(const Reply& reply, std::uint16_t port = 5000) {
    std::string line =
        table.AddModule(reply.ip, port, reply.address,
                        [this](const SharedAddressWarning& w) { warnings.push_back(w.text()); });
    if (!line.empty()) lines.push_back(line);
  }
};

const std::string kMacA = "4E:17:00:00:00:0A";
// Lower case on purpose: lines and warnings keep the text exactly as received.
const std::string kMacB = "4e:17:00:00:00:0b";
const std::string kMacC = "4E:17:00:00:00:0C";

struct WarningCase {
  const char* name;
  std::vector<Reply> replies;
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

class WarningTable : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningTable, ListsEveryReplyAndWarnsPerMatchingEntryInListOrder) {
  Intake intake;
  // Puts the table into its empty state before the first reply.
  intake.table.ClearModules();
  for (const auto& reply : GetParam().replies) intake.Take(reply);
  EXPECT_EQ(intake.lines, GetParam().lines);
  EXPECT_EQ(intake.warnings, GetParam().warnings);
  // Below the table size, every reply gets an entry, including exact duplicates.
  EXPECT_EQ(intake.table.ModuleCount, static_cast<int>(GetParam().lines.size()));
}

// Each new reply is compared with every earlier entry, and each match draws one warning in list
// order. The third of three replies sharing one module address therefore adds two warnings, three
// in total. A match on both address and module address draws a single combined warning.
INSTANTIATE_TEST_SUITE_P(
    Duplicates, WarningTable,
    ::testing::Values(
        WarningCase{"TwoModulesInArrivalOrder",
                    {{Ip(198, 18, 1, 20), kMacB}, {Ip(198, 18, 1, 10), kMacA}},
                    {"198.18.1.20:" + kMacB, "198.18.1.10:" + kMacA},
                    {}},
        WarningCase{
            "SameAddressOtherModuleAddress",
            {{Ip(198, 18, 1, 10), kMacA}, {Ip(198, 18, 1, 10), kMacB}},
            {"198.18.1.10:" + kMacA, "198.18.1.10:" + kMacB},
            {"两模块的IP地址相同，IP地址为：198.18.1.10，MAC地址分别为：4E:17:00:00:00:0A      "
             "4e:17:00:00:00:0b"}},
        WarningCase{
            "SameModuleAddressOtherAddress",
            {{Ip(198, 18, 1, 10), kMacA}, {Ip(198, 18, 1, 11), kMacA}},
            {"198.18.1.10:" + kMacA, "198.18.1.11:" + kMacA},
            {"两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：198.18.1.10      "
             "198.18.1.11，请通过串口功能设置"}},
        WarningCase{
            "SameBoth",
            {{Ip(198, 18, 1, 10), kMacA}, {Ip(198, 18, 1, 10), kMacA}},
            {"198.18.1.10:" + kMacA, "198.18.1.10:" + kMacA},
            {"两个或以上的模块MAC地址、IP地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址为：198.18."
             "1.10，请通过串口功能设置"}},
        WarningCase{
            "ThreeShareOneModuleAddress",
            {{Ip(198, 18, 1, 10), kMacA}, {Ip(198, 18, 1, 11), kMacA}, {Ip(198, 18, 1, 12), kMacA}},
            {"198.18.1.10:" + kMacA, "198.18.1.11:" + kMacA, "198.18.1.12:" + kMacA},
            {"两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：198.18.1.10      "
             "198.18.1.11，请通过串口功能设置",
             "两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：198.18.1.10      "
             "198.18.1.12，请通过串口功能设置",
             "两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：198.18.1.11      "
             "198.18.1.12，请通过串口功能设置"}},
        // Module addresses compare byte by byte: the same MAC in another case is another address.
        WarningCase{"CaseMatters",
                    {{Ip(198, 18, 1, 10), "4e:17:00:00:00:0a"}, {Ip(198, 18, 1, 11), kMacA}},
                    {"198.18.1.10:4e:17:00:00:00:0a", "198.18.1.11:" + kMacA},
                    {}},
        // One reply can match one entry by module address and another by address.
        WarningCase{
            "MixedMatchesInListOrder",
            {{Ip(198, 18, 1, 10), kMacA}, {Ip(198, 18, 1, 11), kMacC}, {Ip(198, 18, 1, 11), kMacA}},
            {"198.18.1.10:" + kMacA, "198.18.1.11:" + kMacC, "198.18.1.11:" + kMacA},
            {"两模块的MAC地址相同，MAC地址为：4E:17:00:00:00:0A，IP地址分别为：198.18.1.10      "
             "198.18.1.11，请通过串口功能设置",
             "两模块的IP地址相同，IP地址为：198.18.1.11，MAC地址分别为：4E:17:00:00:00:0C      "
             "4E:17:00:00:00:0A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleTable, StoresAddressPortAndRawModuleAddressButShowsItConverted) {
  // "模块" in CP936: the module keeps its bytes, the operator reads the characters.
  const std::string cp936 = "\xC4\xA3\xBF\xE9";
  Intake intake;
  intake.table.ClearModules();
  // Ports 5001 and 5002 are kept per entry.
  intake.Take({Ip(198, 18, 1, 10), cp936}, 5001);
  intake.Take({Ip(198, 18, 1, 11), cp936}, 5002);
  // The table stores the raw CP936 bytes, while the line and the warning show them converted.
  EXPECT_EQ(intake.table.ModuleMacs[0], cp936);
  EXPECT_EQ(intake.table.ModulePorts[1], 5002);
  EXPECT_EQ(intake.table.ModuleIPs[1], Ip(198, 18, 1, 11));
  EXPECT_EQ(intake.lines, (std::vector<std::string>{"198.18.1.10:模块", "198.18.1.11:模块"}));
  ASSERT_EQ(intake.warnings.size(), 1u);
  EXPECT_EQ(intake.warnings[0],
            "两模块的MAC地址相同，MAC地址为：模块，IP地址分别为：198.18.1.10      198.18.1.11，"
            "请通过串口功能设置");
}

TEST(ModuleTable, HoldsTwoHundredFiftySixModulesAndStillWarnsWhenFull) {
  Intake intake;
  intake.table.ClearModules();
  // Entry i gets address 198.18.2.i and module address "M" followed by i, so 256 distinct replies
  // fill the table without a warning.
  for (unsigned i = 0; i < 256; ++i) intake.Take({Ip(198, 18, 2, i), "M" + std::to_string(i)});
  ASSERT_EQ(intake.table.ModuleCount, 256);
  EXPECT_TRUE(intake.warnings.empty());

  intake.Take({Ip(198, 18, 2, 7), "M300"});  // same address as entry 7
  intake.Take({Ip(198, 18, 3, 1), "M9"});    // same module address as entry 9
  // The count stays at 256 and slot 255 keeps M255, so replies past the table size are dropped
  // while still being compared.
  EXPECT_EQ(intake.table.ModuleCount, 256);
  EXPECT_EQ(intake.lines.size(), 256u);
  EXPECT_EQ(intake.table.ModuleMacs[255], "M255");
  EXPECT_EQ(intake.warnings,
            (std::vector<std::string>{
                "两模块的IP地址相同，IP地址为：198.18.2.7，MAC地址分别为：M7      M300",
                "两模块的MAC地址相同，MAC地址为：M9，IP地址分别为：198.18.2.9      198.18.3.1，"
                "请通过串口功能设置"}));
}

// A warning box keeps the loop running: a reply taken in meanwhile is appended first, and the
// interrupted one is then compared with it too and lands after it.
TEST(ModuleTable, ReplyTakenInWhileAWarningIsOpenComesFirstAndIsComparedToo) {
  TMYCLASS table;
  table.ClearModules();
  std::vector<std::string> warnings;
  // Guards the callback so the nested AddModule runs only once instead of recursing on its own
  // warnings.
  bool nested = false;
  WarnShared warn = [&](const SharedAddressWarning& w) {
    warnings.push_back(w.text());
    if (!nested) {
      nested = true;
      // Runs while the warning for the second kMacA reply is open. "N" takes slot 1, and the
      // interrupted reply is appended after it at slot 2.
      table.AddModule(Ip(198, 18, 1, 30), 5000, "N", warn);
    }
  };
  table.AddModule(Ip(198, 18, 1, 10), 5000, kMacA, warn);
  const std::string line = table.AddModule(Ip(198, 18, 1, 11), 5000, kMacA, warn);
  EXPECT_EQ(line, "198.18.1.11:" + kMacA);
  EXPECT_EQ(table.ModuleCount, 3);
  EXPECT_EQ(table.ModuleMacs[1], "N");
  EXPECT_EQ(table.ModuleMacs[2], kMacA);
  EXPECT_EQ(warnings.size(),
            1u);  // "N" matches nothing; the interrupted reply matched entry 0 only
}

TEST(ModuleTable, ClearingEmptiesEverythingButThePorts) {
  Intake intake;
  intake.table.ClearModules();
  intake.Take({Ip(198, 18, 1, 10), kMacA}, 5123);
  // Set before clearing, so the check below shows ClearModules resets the selection to -1.
  intake.table.SelectedModule = 0;
  intake.table.ClearModules();
  EXPECT_EQ(intake.table.SelectedModule, -1);
  EXPECT_EQ(intake.table.ModuleCount, 0);
  EXPECT_EQ(intake.table.ModuleIPs[0], 0u);
  // Cleared module addresses read "0", not empty. The port of slot 0 keeps 5123.
  EXPECT_EQ(intake.table.ModuleMacs[0], "0");
  EXPECT_EQ(intake.table.ModuleMacs[255], "0");
  EXPECT_EQ(intake.table.ModulePorts[0], 5123);
}

TEST(SeenReplies, OnlyAnEmptyModuleAddressIsDroppedAndTheRecordIsBounded) {
  TMYCLASS table;
  // true means drop. Only the empty module address is dropped, and recording an address never
  // makes it dropped.
  EXPECT_TRUE(table.CheckSeenReply(""));
  EXPECT_FALSE(table.CheckSeenReply(kMacA));
  table.RecordSeenReply(kMacA);
  EXPECT_FALSE(table.CheckSeenReply(kMacA));  // a repeated module address still goes on

  // Records R1 up to R(kSeenReplies+4) after kMacA, filling slot i with Ri. Slot kSeenReplies-1
  // then holds R511, so kSeenReplies is 512, and records past the last slot are discarded instead
  // of overwriting kMacA in slot 0.
  for (int i = 1; i < TMYCLASS::kSeenReplies + 5; ++i)
    table.RecordSeenReply("R" + std::to_string(i));
  EXPECT_EQ(table.SeenReplies[0], kMacA);
  EXPECT_EQ(table.SeenReplies[TMYCLASS::kSeenReplies - 1], "R511");
  table.ClearSeenReplies();
  for (const auto& seen : table.SeenReplies) EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace tovik

namespace tovik {
namespace {

// The command line's list: no table size, a repeated answer is the module listed, and a shared
// address draws the window's warning, naming the module listed first.
TEST(ModuleListTest, GrowsPastTheWindowsTableAndWarnsAsTheWindowDoes) {
  ModuleList list;
  std::vector<std::string> warnings;
  auto warn = [&](const SharedAddressWarning& w) { warnings.push_back(w.text()); };
  for (unsigned i = 0; i < 1024; ++i) {
    const std::string address =
        "4E:17:00:00:" + std::to_string(i / 256) + ":" + std::to_string(i % 256);
    EXPECT_EQ(list.Add(Ip(198, 18, 4 + i / 256, i % 256), 5000, address, warn),
              ModuleList::Added::New);
    EXPECT_EQ(list.Add(Ip(198, 18, 4 + i / 256, i % 256), 5000, address, warn),
              ModuleList::Added::Repeat);
  }
  EXPECT_EQ(list.Size(), 1024u);
  EXPECT_TRUE(warnings.empty());

  // A new address carrying the module address of i = 5, so the same-MAC warning names the module
  // listed first.
  EXPECT_EQ(list.Add(Ip(198, 18, 9, 1), 5000, "4E:17:00:00:0:5", warn), ModuleList::Added::New);
  // The address of i = 5 with a new module address draws the same-IP warning. Both are still
  // added, which makes the second one the last module.
  EXPECT_EQ(list.Add(Ip(198, 18, 4, 5), 5000, "4E:17:00:00:00:99", warn), ModuleList::Added::New);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          SameMacWarning("4E:17:00:00:0:5", "198.18.4.5", "198.18.9.1"),
                          SameIpWarning("198.18.4.5", "4E:17:00:00:0:5", "4E:17:00:00:00:99"),
                      }));
  EXPECT_EQ(list.Modules().back().address, "4E:17:00:00:00:99");
  EXPECT_GT(ModuleList::kSanityLimit, 65536u) << "far above any segment";
}

}  // namespace
}  // namespace tovik
