// The search both faces share: its request, the two listing rules on the same traffic, and the
// naming of an adapter.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Mylib.h"
#include "discovery/Search.h"
#include "platform/virtual/FakeHost.h"

namespace tovik {
namespace {

constexpr std::uint32_t kIpA = Ip(198, 18, 0, 20);
constexpr std::uint32_t kIpB = Ip(198, 18, 0, 21);

TEST(SearchRequest, NamesEveryModuleAndThePc) {
  EXPECT_EQ(SearchRequest("02:00:c6:12:00:01"), "<00:00:00:00:00:00>,<02:00:c6:12:00:01>,AT\r\n");
  EXPECT_EQ(SearchRequest("").size(), 27u);
}

// One search's traffic: two answers, the first repeated, a stranger's junk, another module's late
// answer to something else, an envelope without address.
const std::vector<Datagram> kTraffic = {
    {kIpA, 5000, "<4E:17:00:00:00:0A>,OK\r\n"},
    {kIpB, 5000, "<4E:17:00:00:00:0B>,OK\r\n"},
    {kIpA, 5000, "<4E:17:00:00:00:0A>,OK\r\n"},
    {kIpB, 5000, "hello"},
    {kIpB, 5000, "<4E:17:00:00:00:0B>,+IP=1.2.3.4\r\nOK\r\n"},
    {kIpB, 5000, "<>,OK\r\n"},
};

struct Listed {
  std::vector<std::string> lines;
  int dropped = 0;
  int warnings = 0;
  std::uint64_t ignored = 0;
  std::uint64_t counted = 0;
};

Listed Search(SearchListing listing) {
  TMYCLASS table;
  Listed listed;
  SearchIntake intake(table, listing, [&](const std::string&) { ++listed.warnings; });
  intake.Start();
  for (const auto& d : kTraffic) {
    const auto line = intake.Take(d);
    if (!line) {
      ++listed.dropped;
    } else if (!line->empty()) {
      listed.lines.push_back(*line);
    }
  }
  listed.ignored = intake.Ignored();
  listed.counted = intake.WarningsCounted();
  return listed;
}

TEST(SearchIntake, TheWindowListsEveryDatagramAndWarnsOfARepeat) {
  const Listed listed = Search(SearchListing::EveryDatagram);
  EXPECT_EQ(listed.lines, (std::vector<std::string>{
                              "198.18.0.20:4E:17:00:00:00:0A", "198.18.0.21:4E:17:00:00:00:0B",
                              "198.18.0.20:4E:17:00:00:00:0A", "198.18.0.21:ello",
                              "198.18.0.21:4E:17:00:00:00:0B"}));
  // The repeat draws "same MAC and IP", the junk (its "address" from byte 1) "same IP", the late
  // answer both, each in its own box; the envelope without address is dropped whole.
  EXPECT_EQ(listed.warnings, 4);
  EXPECT_EQ(listed.counted, 0u);
  EXPECT_EQ(listed.dropped, 1);
  EXPECT_EQ(listed.ignored, 0u);
}

TEST(SearchIntake, TheCommandLineListsModuleAnswersOnceEach) {
  const Listed listed = Search(SearchListing::ModuleAnswers);
  EXPECT_EQ(listed.lines, (std::vector<std::string>{"198.18.0.20:4E:17:00:00:00:0A",
                                                    "198.18.0.21:4E:17:00:00:00:0B"}));
  EXPECT_EQ(listed.warnings, 0);
  EXPECT_EQ(listed.dropped, 4);  // the repeat, and the three that are no module's answer
  EXPECT_EQ(listed.ignored, 3u);
}

// One IP answering under ever new module addresses (a flood) draws one warning per IP in either
// face, whatever the number of answers; the answers that would repeat it are counted. Two IPs in
// one module address still draw the window's box naming both.
// The command line says a warning once per address and counts the answers that would repeat it;
// the window says every warning its design draws, up to its bound per search, and counts past it.
TEST(SearchIntake, WarningsAreSaidAsEachFaceListsThemAndAFloodIsCounted) {
  struct Face {
    std::size_t said;
    std::uint64_t counted;
  };
  struct Case {
    const char* name;
    std::function<Datagram(int)> answer;
    int answers;
    std::string first;  // the first warning, in both faces
    Face commandLine, window;
  };
  auto fromOneIp = [](int i) {
    return Datagram{kIpA, 5000, "<4E:17:00:00:" + std::to_string(i) + ">,OK\r\n"};
  };
  auto oneAddress = [](int i) {
    return Datagram{Ip(198, 18, 2, static_cast<std::uint8_t>(i)), 5000,
                    "<4E:17:00:00:00:0A>,OK\r\n"};
  };
  const std::size_t bound = SearchIntake::kWindowWarningsPerAddress;
  static_assert(SearchIntake::kWindowWarningsPerAddress == 8);
  // In the window the k-th answer meets the k answers listed before it, all about one IP or one
  // module address: the bound is reached within the fourth answer (1 + 2 + 3 + 2), and every
  // answer from it on is counted.
  const std::vector<Case> cases = {
      {"flood from one IP",
       fromOneIp,
       2000,
       SameIpWarning("198.18.0.20", "4E:17:00:00:0", "4E:17:00:00:1"),
       {1, 1998},
       {bound, 1996}},
      {"two IPs, one address",
       oneAddress,
       2,
       SameMacWarning("4E:17:00:00:00:0A", "198.18.2.0", "198.18.2.1"),
       {1, 0},
       {1, 0}},
      {"many IPs, one address",
       oneAddress,
       200,
       SameMacWarning("4E:17:00:00:00:0A", "198.18.2.0", "198.18.2.1"),
       {1, 198},
       {bound, 196}},
  };
  for (const Case& c : cases) {
    for (SearchListing listing : {SearchListing::EveryDatagram, SearchListing::ModuleAnswers}) {
      TMYCLASS table;
      ModuleList list;
      std::vector<std::string> warnings;
      auto warn = [&](const std::string& text) { warnings.push_back(text); };
      auto intake = listing == SearchListing::ModuleAnswers ? SearchIntake(list, warn)
                                                            : SearchIntake(table, listing, warn);
      const bool cli = listing == SearchListing::ModuleAnswers;
      const Face& expected = cli ? c.commandLine : c.window;
      const char* face = cli ? "command line" : "window";
      intake.Start();
      for (int i = 0; i < c.answers; ++i) intake.Take(c.answer(i));
      ASSERT_EQ(warnings.size(), expected.said) << c.name << ", " << face;
      EXPECT_EQ(warnings.front(), c.first) << c.name << ", " << face;
      // The window's table ends at 256 entries; the answers past it still meet the warning.
      EXPECT_EQ(intake.WarningsCounted(), expected.counted) << c.name << ", " << face;
      // A new search says its warnings again and counts afresh (the owner empties its table).
      table.ClearModules();
      list.Clear();
      warnings.clear();
      intake.Start();
      for (int i = 0; i < 2; ++i) intake.Take(c.answer(i));
      EXPECT_EQ(warnings, std::vector<std::string>{c.first}) << c.name << ", " << face << ", again";
      EXPECT_EQ(intake.WarningsCounted(), 0u) << c.name << ", " << face << ", again";
    }
  }
}

TEST(AdapterNaming, ByNameDescriptionAddressOrLine) {
  const std::vector<AdapterInfo> adapters = {{"eth0", "Wired", "198.18.0.1"},
                                             {"eth1", "Wired", "198.19.0.1"}};
  struct Case {
    const char* name;
    const char* expected;  // interface, nullptr for none
  };
  for (const Case& c : std::vector<Case>{{"eth1", "eth1"},
                                         {"198.19.0.1", "eth1"},
                                         {"Wired:198.19.0.1", "eth1"},
                                         {"Wired", "eth0"},  // the first of two alike
                                         {"eth2", nullptr},
                                         {"", nullptr}}) {
    const AdapterInfo* found = FindAdapter(adapters, c.name);
    EXPECT_EQ(found ? found->name : "none", c.expected ? c.expected : "none") << c.name;
  }
  EXPECT_EQ(TextIn(Language::English, NoAdapterNamed("eth2")),
            "no adapter with an IPv4 address is named 'eth2'");
}

}  // namespace
}  // namespace tovik
