// The checks of a module's address before it is set: the rules of the mask, and who else on the
// segment has the IP.

#include <gtest/gtest.h>

#include "batch/AddressChecks.h"

namespace tovik {
namespace {

std::string English(const std::optional<Message>& message) {
  return message ? TextIn(Language::English, *message) : std::string();
}

TEST(AddressChecks, DottedAndMaskReadStrictly) {
  EXPECT_EQ(ParseDotted("198.18.1.10"), 0xC612010Au);
  for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "1.2.3.4 ", "a.b.c.d",
                          "1.2.3.-4", "0001.2.3.4"}) {
    EXPECT_FALSE(ParseDotted(bad)) << bad;
  }
  EXPECT_EQ(MaskPrefix(0xFFFFFF00u), 24);
  EXPECT_EQ(MaskPrefix(0xFFFFFFFFu), 32);
  EXPECT_EQ(MaskPrefix(0u), 0);
  EXPECT_FALSE(MaskPrefix(0xFF00FF00u));
  EXPECT_FALSE(MaskPrefix(0x00FFFFFFu));
}

TEST(AddressChecks, MaskRulesJudgeWhatTheWriteSets) {
  struct Case {
    ModuleAddresses addresses;
    std::string refused;  // empty: allowed
  };
  const std::vector<Case> cases = {
      {{"198.18.1.20", "255.255.255.0", "198.18.1.1", true, false, false}, ""},
      {{"0.0.0.0", "255.255.255.0", "", true, false, false},
       "module_ip 0.0.0.0 is no address a module can hold"},
      {{"198.18.1.0", "255.255.255.0", "", true, false, false},
       "module_ip 198.18.1.0 is the network address of mask 255.255.255.0"},
      {{"198.18.1.255", "255.255.255.0", "", true, false, false},
       "module_ip 198.18.1.255 is the broadcast address of mask 255.255.255.0"},
      // A new mask turns the address the module keeps into its subnet's broadcast address.
      {{"198.18.1.127", "255.255.255.128", "", false, true, false},
       "module_ip 198.18.1.127 is the broadcast address of mask 255.255.255.128"},
      // Within a wider mask the same address is an ordinary host.
      {{"198.18.0.255", "255.255.254.0", "", true, false, false}, ""},
      {{"198.18.1.1", "255.255.255.254", "", true, false, false}, ""},
      {{"198.18.1.20", "255.0.255.0", "", false, true, false},
       "mask 255.0.255.0 has gaps between its ones: its ones must come first (like "
       "255.255.255.0)"},
      {{"198.18.1.20", "255.255.255.0", "198.19.1.1", false, false, true},
       "gateway 198.19.1.1 is outside the module's subnet 198.18.1.0/24 (module_ip 198.18.1.20, "
       "mask 255.255.255.0)"},
      {{"198.18.1.20", "255.255.255.0", "0.0.0.0", false, false, true}, ""},
      // What the module keeps is not judged: a factory gateway elsewhere, a broadcast address held.
      {{"198.18.1.20", "255.255.255.0", "192.168.1.1", true, false, false}, ""},
      {{"198.18.1.255", "255.255.255.0", "", false, false, false}, ""},
      // A value the module reported that is no address is not judged either.
      {{"198.18.1.255", "junk", "", true, false, false}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.addresses.ip + " " + c.addresses.mask + " " + c.addresses.gateway);
    EXPECT_EQ(English(MaskRuleBroken(c.addresses)), c.refused);
  }
}

TEST(AddressChecks, SegmentConflictNamesWhoHasTheAddress) {
  SegmentAddresses segment;
  segment.Pc("eth1", "198.18.0.1");
  segment.Answers(0, "4E:17:00:00:00:0A", "198.18.1.10");
  segment.Answers(1, "4E:17:00:00:00:0B", "198.18.1.11");
  segment.Holds(1, "4E:17:00:00:00:0B", "198.18.1.99");
  segment.Takes(0, "4E:17:00:00:00:0A", "198.18.1.20");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"198.18.1.11",
       "module_ip 198.18.1.11: module 4E:17:00:00:00:0B answers from it (--allow-segment-conflict "
       "writes it anyway)"},
      {"198.18.1.99",
       "module_ip 198.18.1.99: module 4E:17:00:00:00:0B holds it (--allow-segment-conflict writes "
       "it anyway)"},
      {"198.18.1.20",
       "module_ip 198.18.1.20: module 4E:17:00:00:00:0A is given it in this run "
       "(--allow-segment-conflict writes it anyway)"},
      {"198.18.0.1",
       "module_ip 198.18.0.1: this PC holds it on eth1 (--allow-segment-conflict writes it "
       "anyway)"},
      {"198.18.1.30", ""},
  };
  for (const auto& [ip, said] : cases) EXPECT_EQ(English(segment.Conflict(2, ip)), said) << ip;
  // A module's own addresses are no conflict for it; the PC's are for every module.
  EXPECT_EQ(English(segment.Conflict(0, "198.18.1.10")), "");
  EXPECT_EQ(English(segment.Conflict(1, "198.18.1.99")), "");
  EXPECT_NE(English(segment.Conflict(-1, "198.18.0.1")), "");
}

}  // namespace
}  // namespace tovik
