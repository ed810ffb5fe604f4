// The checks of a module's address before it is set: the rules of the addresses, and who else on
// the segment has the IP.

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

TEST(AddressChecks, RulesJudgeTheTripleTheModuleWillHold) {
  struct Case {
    ModuleAddresses addresses;
    std::string refused;  // empty: allowed
  };
  const std::string ip = "198.18.1.20", mask = "255.255.255.0", gw = "198.18.1.1";
  const std::vector<Case> cases = {
      {{ip, mask, gw, true, false, false}, ""},
      // Addresses no host may hold, whatever the mask.
      {{"0.0.0.0", mask, gw, true, false, false},
       "module_ip 0.0.0.0 is 0.0.0.0, which names no host: no module can be reached there"},
      {{"127.0.0.1", "255.0.0.0", "127.0.0.2", true, true, true},
       "module_ip 127.0.0.1 is a loopback address (127.0.0.0/8): no module can be reached there"},
      {{"224.0.0.1", mask, "224.0.0.2", true, false, true},
       "module_ip 224.0.0.1 is a multicast address (224.0.0.0/4): no module can be reached there"},
      {{"240.0.0.1", mask, "240.0.0.2", true, false, true},
       "module_ip 240.0.0.1 is a reserved address (240.0.0.0/4): no module can be reached there"},
      {{"255.255.255.255", "255.255.255.0", gw, true, true, false},
       "module_ip 255.255.255.255 is the limited broadcast address: no module can be reached "
       "there"},
      // The subnet's own addresses.
      {{"198.18.1.0", mask, gw, true, false, false},
       "module_ip 198.18.1.0 is the network address of mask 255.255.255.0"},
      {{"198.18.1.255", mask, gw, true, false, false},
       "module_ip 198.18.1.255 is the broadcast address of mask 255.255.255.0"},
      // A new mask turns the address the module keeps into its subnet's broadcast address.
      {{"198.18.1.127", "255.255.255.128", "198.18.1.1", false, true, false},
       "module_ip 198.18.1.127 is the broadcast address of mask 255.255.255.128"},
      {{"198.18.0.255", "255.255.254.0", gw, true, false, false}, ""},
      // Masks: ones first, and room for a module and its gateway.
      {{ip, "255.0.255.0", gw, false, true, false},
       "mask 255.0.255.0 has gaps between its ones: its ones must come first (like "
       "255.255.255.0)"},
      {{ip, "0.0.0.0", gw, false, true, false},
       "mask 0.0.0.0 (/0) leaves no subnet for a module and its gateway: the mask must be from /1 "
       "to /30"},
      {{ip, "255.255.255.254", gw, false, true, false},
       "mask 255.255.255.254 (/31) leaves no subnet for a module and its gateway: the mask must be "
       "from /1 to /30"},
      {{"255.255.255.255", "255.255.255.255", gw, true, true, false},
       "mask 255.255.255.255 (/32) leaves no subnet for a module and its gateway: the mask must be "
       "from /1 to /30"},
      {{"198.18.1.21", "255.255.255.252", "198.18.1.22", false, true, false}, ""},
      // Gateways.
      {{ip, mask, "198.19.1.1", false, false, true},
       "gateway 198.19.1.1 is outside the module's subnet 198.18.1.0/24 (module_ip 198.18.1.20, "
       "mask 255.255.255.0)"},
      {{ip, mask, "0.0.0.0", false, false, true},
       "gateway 0.0.0.0 means none: the module needs a gateway in its subnet 198.18.1.0/24 "
       "(module_ip 198.18.1.20, mask 255.255.255.0)"},
      {{ip, mask, ip, false, false, true},
       "gateway 198.18.1.20 is the module's own IP (module_ip 198.18.1.20, mask 255.255.255.0)"},
      {{ip, mask, "198.18.1.0", false, false, true},
       "gateway 198.18.1.0 is the network address of the module's subnet 198.18.1.0/24 "
       "(module_ip 198.18.1.20, mask 255.255.255.0)"},
      {{ip, mask, "198.18.1.255", false, false, true},
       "gateway 198.18.1.255 is the broadcast address of the module's subnet 198.18.1.0/24 "
       "(module_ip 198.18.1.20, mask 255.255.255.0)"},
      // The gateway the module keeps is judged beside the new IP, as the changed one would be.
      {{"198.18.1.77", mask, "192.168.1.1", true, false, false},
       "gateway 192.168.1.1 is outside the module's subnet 198.18.1.0/24 (module_ip 198.18.1.77, "
       "mask 255.255.255.0)"},
      {{"198.18.1.77", mask, "192.168.1.2", true, false, true},
       "gateway 192.168.1.2 is outside the module's subnet 198.18.1.0/24 (module_ip 198.18.1.77, "
       "mask 255.255.255.0)"},
      // Nothing of the three set: the module keeps what it holds, judged or not.
      {{"198.18.1.255", mask, "192.168.1.1", false, false, false}, ""},
      // A value held that is no address cannot be judged.
      {{"198.18.1.30", "junk", gw, true, false, false},
       "mask \"junk\" is no dotted address, so the module's addresses cannot be judged: give mask "
       "with the write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.addresses.ip + " " + c.addresses.mask + " " + c.addresses.gateway);
    EXPECT_EQ(English(AddressRuleBroken(c.addresses)), c.refused);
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
  // A module that did not say what it holds may hold any IP: none is free of it but its own.
  segment.HoldsUnknown(3, "4E:17:00:00:00:0D");
  EXPECT_EQ(English(segment.Conflict(2, "198.18.1.30")),
            "module_ip 198.18.1.30: module 4E:17:00:00:00:0D did not say which IP it holds, so it "
            "may hold this one (--allow-segment-conflict writes it anyway)");
  EXPECT_EQ(English(segment.Conflict(3, "198.18.1.30")), "");
}

}  // namespace
}  // namespace tovik
