// Plans as people save them: the cells `read --csv` writes and the reader takes back exactly,
// the separators and code pages spreadsheets use, and the bound on rows.

#include <gtest/gtest.h>

#include "batch/Plan.h"
#include "batch/PlanChecks.h"
#include "batch/Values.h"
#include "support/InEnglish.h"

namespace tovik {
namespace {

using test::InEnglish;

// The mac column is read as it stands (no field check judges it), so any bytes a module might send
// as its address can go through a cell and back.
TEST(Plan, ACellReadsBackExactlyWhatReadCsvWrote) {
  const std::vector<std::string> values = {
      "=1+2",   "@SUM(1)", "+49 30", "-3",     "\tlead tab",     "\rlead cr",    "'=x", "''@x",
      "'plain", "it's",    "a\nb",   "a\r\nb", "a\x01\x1b[31mb", "C:\\new\\x41", "\\",  " lead",
      "trail ", "x,y",     "q\"q",   "a;b",    "bad \xff utf8",  "泵站 1",       "=",   "'",
      "\x7f",
  };
  for (const auto& value : values) {
    const std::string cell = PlanCsvCell(value);
    EXPECT_EQ(cell.find_first_of("\r\n\t"), std::string::npos) << cell;
    const auto plan = ParsePlan("mac,port\n" + cell + ",1\n", "plan.csv");
    ASSERT_EQ(plan.size(), 1u) << cell;
    EXPECT_EQ(plan[0].mac, value) << cell;
  }
}

TEST(Plan, ACellASpreadsheetWouldRunIsGuardedByAnApostrophe) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=1+2", "'=1+2"}, {"@SUM(1)", "'@SUM(1)"}, {"-1", "'-1"},      {"+1", "'+1"},
      {"\tx", "'\\tx"},  {"\rx", "'\\rx"},        {"'=x", "''=x"},    {"a=b", "a=b"},
      {"'a", "'a"},      {"a\nb", "a\\nb"},       {"x,y", "\"x,y\""},
  };
  for (const auto& [value, cell] : cases) EXPECT_EQ(PlanCsvCell(value), cell) << value;

  // The name a module holds comes back as the name, not as what a spreadsheet made of it.
  const auto plan = ParsePlan("mac,name\n4E:17:00:00:00:01," + PlanCsvCell("=1+2") + "\n", "p");
  EXPECT_EQ(plan[0].settings[Param::Name]->text, "=1+2");
}

TEST(Plan, SemicolonAndTabSeparatedPlansAreReadFromTheirHeader) {
  const std::vector<std::string> files = {
      "mac,dport,uart\n4E:17:00:00:00:01,7010,\"9600,8,1,None\"\n",
      "mac;dport;uart\r\n4E:17:00:00:00:01;7010;9600,8,1,None\r\n",
      "\xEF\xBB\xBFmac;dport;uart\r\n4E:17:00:00:00:01 ; 7010;\"9600,8,1,None\"\r\n",
      "mac\tdport\tuart\n4E:17:00:00:00:01\t7010\t9600,8,1,None\n",
  };
  for (const auto& file : files) {
    const auto plan = ParsePlan(file, "plan.csv");
    ASSERT_EQ(plan.size(), 1u) << file;
    EXPECT_EQ(plan[0].mac, "4E:17:00:00:00:01") << file;
    EXPECT_EQ(plan[0].settings[Param::DPort]->text, "7010") << file;
    EXPECT_EQ(plan[0].settings[Param::UART]->text, "9600") << file;
  }
}

TEST(Plan, APlanThatIsNotUtf8IsReadAsCp936AndSaysSo) {
  std::optional<Message> note;
  // "泵站" in CP936, as a spreadsheet's plain CSV saves it on a Chinese Windows PC.
  const auto plan =
      ParsePlan("mac,name\r\n4E:17:00:00:00:01,\xB1\xC3\xD5\xBE\r\n", "gbk.csv", &note);
  EXPECT_EQ(plan[0].settings[Param::Name]->text, "泵站");
  ASSERT_TRUE(note);
  EXPECT_EQ(TextIn(Language::English, *note),
            "--plan gbk.csv: not UTF-8; read as GBK (CP936), the Chinese ANSI code page");

  for (const std::string utf8 : {"mac,name\n4E:17:00:00:00:01,泵站\n",
                                 "\xEF\xBB\xBFmac,name\r\n4E:17:00:00:00:01,泵站\r\n"}) {
    std::optional<Message> none;
    EXPECT_EQ(ParsePlan(utf8, "utf8.csv", &none)[0].settings[Param::Name]->text, "泵站");
    EXPECT_FALSE(none);
  }
}

TEST(Plan, ExactlyTheRowLimitIsReadAndOneMoreIsRefused) {
  auto rows = [](std::size_t n, bool lastLineEnded) {
    std::string file = "ip,port\n";
    for (std::size_t i = 0; i < n; ++i) {
      file += "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + ",1";
      if (lastLineEnded || i + 1 < n) file += "\n";
    }
    return file;
  };
  InEnglish english;
  for (bool ended : {true, false}) {
    EXPECT_EQ(ParsePlan(rows(kPlanMaxRows, ended), "p").size(), kPlanMaxRows);
    try {
      ParsePlan(rows(kPlanMaxRows + 1, ended), "p");
      ADD_FAILURE() << "one row over the limit was read";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()),
                "--plan p: more than 20000 lines; a plan holds at most that many modules");
    }
  }
}

}  // namespace
}  // namespace tovik
