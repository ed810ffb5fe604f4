// The checks that keep a plan from meaning two things, and the journal's lines and rotation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/Journal.h"
#include "batch/PlanChecks.h"
#include "platform/Posix.h"

namespace tovik {
namespace {

// A check's finding as an English reader sees it; empty for none.
std::string English(const std::optional<Message>& message) {
  return message ? TextIn(Language::English, *message) : std::string();
}

TEST(PlanChecks, DuplicateJsonKeysAreFoundInTheirEntry) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([{"mac": "A", "params": {"port": 1}}, {"mac": "B", "params": {"port": 1, "port": 2}}])",
       "entry 2: key 'port' given twice"},
      {R"({"mac": "A", "mac": "B"})", "entry 1: key 'mac' given twice"},
      {R"([{"mac": "A", "ip": "1.2.3.4"}, {"mac": "A"}])",
       ""},  // twice in two entries is no key twice
      {R"([{"a": {"x": 1}, "b": {"x": [1, {"x": 2}]}}])", ""},
      {R"([{"n\"x": 1, "n\"x": 2}])", "entry 1: key 'n\"x' given twice"},
      // Keys as the parser decodes them: one key spelt two ways is one key.
      {R"([{"mac": "A"}, {"mac": "B", "params": {"port": 1, "p\u006frt": 2}}])",
       "entry 2: key 'port' given twice"},
      {"[{\"mac\": ", ""},  // not JSON: the parser says so
      {std::string(10000, '['), ""},
      // At any depth, far below where a hand-written scanner would stop looking.
      {"[{\"mac\": \"A\"}, {\"mac\": \"B\", \"x\": " + std::string(100, '[') +
           "{\"k\": 1, \"k\": 2}" + std::string(100, ']') + "}]",
       "entry 2: key 'k' given twice"},
  };
  for (const auto& [json, expected] : cases) {
    EXPECT_EQ(English(DuplicateJsonKey(json)), expected) << json.substr(0, 80);
  }
}

TEST(PlanChecks, AmbiguitiesNameTheirRows) {
  const std::vector<SeenModule> found = {{"198.18.1.10", "4E:17:00:00:00:0A"},
                                         {"198.18.1.11", "4E:17:00:00:00:0B"}};
  auto row = [](std::string mac, std::string ip, std::string where) {
    PlanRow r;
    r.mac = std::move(mac);
    r.ip = std::move(ip);
    r.where = std::move(where);
    return r;
  };
  struct Case {
    std::vector<PlanRow> plan;
    std::string expected;  // a part of the message; empty: none
  };
  const std::vector<Case> cases = {
      {{row("4e:17:00:00:00:0a", "198.18.1.10", "p line 2")}, ""},
      {{row("4E:17:00:00:00:0B", "198.18.1.10", "p line 2")},
       "p line 2 names mac 4E:17:00:00:00:0B and ip 198.18.1.10, but the module at 198.18.1.10 is "
       "4E:17:00:00:00:0A"},
      {{row("4E:17:00:00:00:0C", "198.18.1.10", "p line 2")}, "the module at 198.18.1.10 is"},
      {{row("4E:17:00:00:00:0A", "198.18.1.99", "p line 2")}, ""},  // nobody there: the mac says
      {{row("4E:17:00:00:00:0A", "", "p line 2"), row("", "198.18.1.10", "p line 3")},
       "p line 2 and p line 3 name the same module (4E:17:00:00:00:0A at 198.18.1.10)"},
      {{row("4E:17:00:00:00:0A", "", "p line 2"), row("", "198.18.1.11", "p line 3")}, ""},
  };
  for (const auto& c : cases) {
    const auto message = English(PlanAmbiguity(c.plan, found));
    if (c.expected.empty()) {
      EXPECT_EQ(message, "") << c.plan[0].where;
    } else {
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  EXPECT_EQ(English(RepeatedColumn({"mac", "name", "NAME"})), "column 3 'NAME' repeats column 2");
  EXPECT_FALSE(RepeatedColumn({"mac", "ip", "name", ""}));
  EXPECT_EQ(English(QuoteCell(std::string(100, 'x'))),
            "'" + std::string(80, 'x') + "...' (100 bytes)");
  // A character is not cut in two: 27 three-byte characters are 81 bytes, 26 of them are quoted.
  std::string chinese;
  for (int i = 0; i < 27; ++i) chinese += "车";
  EXPECT_EQ(TextIn(Language::Chinese, QuoteCell(chinese)),
            "'" + chinese.substr(0, 78) + "...'（81 字节）");
}

TEST(PlanChecks, ASharedModuleIpIsRefusedWhenItWouldReachSeveralModules) {
  Settings withIp;
  withIp.Put(Param::IP, ParamValue{"198.18.1.50"});
  PlanRow ownIp;
  ownIp.mac = "4E:17:00:00:00:0A";
  ownIp.settings.Put(Param::IP, ParamValue{"198.18.1.60"});
  PlanRow noIp;
  noIp.ip = "198.18.1.11";
  auto targets = [](std::vector<std::string> macs, std::vector<std::string> ips, bool all) {
    Targets t;
    t.macs = std::move(macs);
    t.ips = std::move(ips);
    t.all = all;
    return t;
  };
  struct Case {
    const char* what;
    Settings shared;
    Targets targets;
    std::vector<PlanRow> plan;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"one module named", withIp, targets({"4E:17:00:00:00:0A"}, {}, false), {}, false},
      {"two named", withIp, targets({"4E:17:00:00:00:0A"}, {"198.18.1.11"}, false), {}, true},
      {"all", withIp, targets({}, {}, true), {ownIp}, true},
      {"no shared ip", Settings{}, targets({}, {}, true), {}, false},
      {"the plan gives each its own",
       withIp,
       targets({"4E:17:00:00:00:0A"}, {"198.18.1.11"}, false),
       {ownIp,
        [] {
          PlanRow r;
          r.ip = "198.18.1.11";
          r.settings.Put(Param::IP, ParamValue{"198.18.1.61"});
          return r;
        }()},
       false},
      {"one row without its own",
       withIp,
       targets({"4E:17:00:00:00:0A"}, {"198.18.1.11"}, false),
       {ownIp, noIp},
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SharedIpReachesMany(c.shared, c.targets, c.plan), c.refused) << c.what;
  }
}

TEST(Journal, LinesAreJsonWhateverAModuleSentAndTheFileIsRotatedBySize) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("tovik-journal-test-" + std::to_string(getpid())))
          .generic_string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directory(dir);
  const std::string path = dir + "/state/tovik/journal.jsonl";
  {
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Open(path, true, error)) << error;
    journal.Write(JournalLine("set").Text("field", "name").Text("value", "a\"b\\c\n\x01\xff车"));
  }
  std::string line;
  std::getline(std::ifstream(path), line);
  EXPECT_EQ(line.rfind("{\"time\":\"", 0), 0u) << line;
  EXPECT_NE(line.find(",\"event\":\"set\",\"field\":\"name\","
                      "\"value\":\"a\\\"b\\\\c\\u000a\\u0001\\\\xFF车\"}"),
            std::string::npos)
      << line;
  if (KeepsModeBits()) {
    EXPECT_EQ(
        (std::filesystem::status(dir + "/state/tovik").permissions() & std::filesystem::perms::all),
        std::filesystem::perms::owner_all);
  }

  // Past the size, the next write's journal starts anew and the old one is kept beside it.
  std::filesystem::resize_file(path, Journal::kRotateBytes + 1);
  for (int run = 0; run < Journal::kKeep + 2; ++run) {
    Journal journal;
    std::string error;
    ASSERT_TRUE(journal.Open(path, false, error)) << error;
    journal.Write(JournalLine("start"));
    std::filesystem::resize_file(path, Journal::kRotateBytes + 1);
  }
  for (int i = 1; i <= Journal::kKeep; ++i) {
    EXPECT_TRUE(std::filesystem::exists(path + "." + std::to_string(i))) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(path + "." + std::to_string(Journal::kKeep + 1)));
  std::filesystem::remove_all(dir);
}

// A journal left ending mid-line (a full disk, a crash) gets its line ended when it is next opened:
// the fragment stays one bad line, and the next line is whole JSON on a line of its own.
TEST(Journal, ATornLastLineIsEndedBeforeTheNextLine) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tovik-torn-" + std::to_string(getpid())))
          .generic_string();
  for (const std::string before : {"", "{\"a\":1}\n", "{\"a\":1}\n{\"time\":\"2026"}) {
    SCOPED_TRACE(before);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
    {
      Journal journal;
      std::string error;
      ASSERT_TRUE(journal.Open(path, false, error)) << error;
      EXPECT_TRUE(journal.Write(JournalLine("start")));
    }
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string whole = before.empty() || before.back() == '\n' ? before : before + "\n";
    ASSERT_EQ(all.rfind(whole, 0), 0u) << all;
    const std::string added = all.substr(whole.size());
    EXPECT_EQ(added.rfind("{\"time\":", 0), 0u) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
  }
  std::filesystem::remove(path);
}

// A disk with room for `room` more bytes: a write past it takes what fits, then fails as a full
// disk does.
class FillingDisk : public Journal {
 public:
  std::size_t room = static_cast<std::size_t>(-1);

 protected:
  long WriteSome(std::string_view bytes) override {
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    const long n = Journal::WriteSome(bytes.substr(0, std::min(room, bytes.size())));
    if (n > 0) room -= static_cast<std::size_t>(n);
    return n;
  }
};

// A line the disk takes only part of is cut back to where it began: the file ends as it did before
// the line, whole lines only, and the journal refuses every line after it.
TEST(Journal, ALineTheDiskCannotTakeWholeIsCutBackToWhereItBegan) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tovik-full-" + std::to_string(getpid())))
          .generic_string();
  for (const std::string before : {"", "{\"a\":1}\n{\"time\":\"2026"}) {
    for (std::size_t room : {0, 1, 40}) {
      SCOPED_TRACE(before + " room " + std::to_string(room));
      std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
      std::string afterFirst;
      {
        FillingDisk journal;
        std::string error;
        ASSERT_TRUE(journal.Open(path, false, error)) << error;
        ASSERT_TRUE(journal.Write(JournalLine("start")));
        std::ifstream in(path, std::ios::binary);
        afterFirst.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        journal.room = room;
        EXPECT_FALSE(journal.Write(JournalLine("before").Text("values", std::string(200, 'x'))));
        journal.room = static_cast<std::size_t>(-1);
        EXPECT_FALSE(journal.Write(JournalLine("after")));
      }
      std::ifstream in(path, std::ios::binary);
      const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(all, afterFirst);
      EXPECT_EQ(all.back(), '\n');
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tovik
