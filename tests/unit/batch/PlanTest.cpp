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

// Every value read --csv writes is a value the plan takes back as it was, a name with a control
// character too (a module may hold one).
TEST(Plan, ANameCellReadsBackExactlyWhatReadCsvWrote) {
  for (const std::string name : {"\tlead tab", "\rlead cr", "a\nb", "=1+2", "泵站\x01", "\\t"}) {
    const auto plan = ParsePlan("mac,name\n4E:17:00:00:00:01," + PlanCsvCell(name) + "\n", "p");
    ASSERT_TRUE(plan[0].settings[Param::Name]) << name;
    EXPECT_EQ(plan[0].settings[Param::Name]->text, name);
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
    // Blank lines and rows of separators name no module and count as none.
    for (const char* blank : {"\n", "\n\n", "\n,\n", "\n \r\n"}) {
      EXPECT_EQ(ParsePlan(rows(kPlanMaxRows, ended) + blank, "p").size(), kPlanMaxRows) << blank;
    }
    try {
      ParsePlan(rows(kPlanMaxRows + 1, ended), "p");
      ADD_FAILURE() << "one row over the limit was read";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()),
                "--plan p: more than 20000 lines; a plan holds at most that many modules");
    }
  }
}

// "mac<sep>name" then one module named `name`, as UTF-16 code units (ASCII and the BMP only).
std::string Utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// A plan's bytes in each encoding an editor or a spreadsheet saves, told or guessed: the name read,
// or the refusal naming the first line that does not read (and nothing else read).
TEST(Plan, EachEncodingIsReadOrRefusedNamingTheFirstLineThatDoesNotRead) {
  InEnglish english;
  const std::string head = "mac,name\n4E:17:00:00:00:01,";
  const std::string gbk = "\xB3\xB5\xBC\xE4";  // 车间 in GBK
  const std::string refusedTail =
      "; nothing was sent. Save the whole file in one encoding (UTF-8 is best), or name it with "
      "--encoding utf-8|gbk";
  struct Case {
    const char* what;
    std::string data;
    PlanEncoding encoding;
    std::string name;     // read; empty: refused
    std::string refused;  // "LINE: ENCODING" of the refusal
    bool noted = false;   // the guess of GBK is said
  };
  const std::vector<Case> cases = {
      {"UTF-8", head + "车间\n", PlanEncoding::Guess, "车间", ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + head + "车间\n", PlanEncoding::Guess, "车间", ""},
      {"GBK guessed", head + gbk + "\n", PlanEncoding::Guess, "车间", "", true},
      {"GBK told", head + gbk + "\n", PlanEncoding::Gbk, "车间", ""},
      {"UTF-8 told, GBK given", head + gbk + "\n", PlanEncoding::Utf8, "", "line 2: UTF-8"},
      {"UTF-8 but one Latin-1 line",
       head + "车间\n4E:17:00:00:00:02,Ren\xE9"
              "e\n4E:17:00:00:00:03,x\xE9\n",
       PlanEncoding::Guess, "", "line 3: UTF-8"},
      {"UTF-8 marked, one line not",
       "\xEF\xBB\xBF" + head +
           "Ren\xE9"
           "e\n",
       PlanEncoding::Guess, "", "line 2: UTF-8"},
      {"neither", head + "ok\n4E:17:00:00:00:02,\xFF\xFF\n", PlanEncoding::Guess, "",
       "line 3: UTF-8 or GBK"},
      {"GBK told, not GBK", head + "\xFF\n", PlanEncoding::Gbk, "", "line 2: GBK"},
      {"UTF-16 LE, tabs, CRLF", Utf16(u"mac\tname\r\n4E:17:00:00:00:01\t车间\r\n", true),
       PlanEncoding::Guess, "车间", ""},
      {"UTF-16 BE", Utf16(u"mac,name\n4E:17:00:00:00:01,车间\n", false), PlanEncoding::Guess,
       "车间", ""},
      {"UTF-16 LE told GBK", Utf16(u"mac,name\n4E:17:00:00:00:01,车间\n", true), PlanEncoding::Gbk,
       "车间", ""},
      {"UTF-16 LE, a lone surrogate", Utf16(u"mac,name\n4E:17:00:00:00:01,\xD800x\n", true),
       PlanEncoding::Guess, "", "line 2: UTF-16"},
      {"UTF-16 LE, an odd byte", Utf16(u"mac,name\n", true) + "x", PlanEncoding::Guess, "",
       "line 2: UTF-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Message> note;
    try {
      const auto plan = ParsePlan(c.data, "p", &note, c.encoding);
      EXPECT_TRUE(c.refused.empty()) << "read, though it should be refused";
      ASSERT_EQ(plan.size(), 1u);
      EXPECT_EQ(plan[0].settings[Param::Name]->text, c.name);
      EXPECT_EQ(note.has_value(), c.noted);
    } catch (const UsageError& e) {
      const auto colon = c.refused.find(": ");
      EXPECT_EQ(std::string(e.what()), "--plan p " + c.refused.substr(0, colon) +
                                           ": does not read as " + c.refused.substr(colon + 2) +
                                           refusedTail);
    }
  }
}

TEST(Plan, EncodingNamesAreThoseTheOptionTakes) {
  EXPECT_EQ(PlanEncodingNamed("UTF-8"), PlanEncoding::Utf8);
  EXPECT_EQ(PlanEncodingNamed("utf8"), PlanEncoding::Utf8);
  EXPECT_EQ(PlanEncodingNamed("gbk"), PlanEncoding::Gbk);
  EXPECT_EQ(PlanEncodingNamed("CP936"), PlanEncoding::Gbk);
  EXPECT_FALSE(PlanEncodingNamed("latin1"));
  EXPECT_FALSE(PlanEncodingNamed(""));
}

// Rows a spreadsheet writes for its blank lines hold only separators and blanks: skipped, in each
// separator; a row that holds anything else still has to name its module.
TEST(Plan, RowsOfSeparatorsOnlyAreSkipped) {
  for (const std::string sep : {",", ";", "\t"}) {
    SCOPED_TRACE("separator " + sep);
    const std::string file = "mac" + sep + "port" + sep + "name\n" + sep + sep + "\n" + " " + sep +
                             " " + sep + "\r\n4E:17:00:00:00:01" + sep + "1" + sep + "a\n" + sep +
                             sep + "\n\"\"" + sep + sep + "\n";
    const auto plan = ParsePlan(file, "p");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].mac, "4E:17:00:00:00:01");
    EXPECT_THROW(ParsePlan("mac" + sep + "port\n" + sep + "1\n", "p"), UsageError);
  }
}

// A module address written as Windows prints it is the one the search lists; a text that only
// looks like one stays as it is (it is matched as it stands).
TEST(Plan, ADashedModuleAddressIsTheColonOne) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"4e-17-00-00-02-13", "4e:17:00:00:02:13"}, {"4E-17-C6-12-01-0B", "4E:17:C6:12:01:0B"},
      {"4E:17:00:00:02:13", "4E:17:00:00:02:13"}, {"4e-17-00-00-02", "4e-17-00-00-02"},
      {"4e-17-00-00-02-1g", "4e-17-00-00-02-1g"}, {"4e-17-00-00-02-130", "4e-17-00-00-02-130"},
      {"4e_17-00-00-02-13", "4e_17-00-00-02-13"}, {"", ""},
  };
  for (const auto& [given, taken] : cases) {
    EXPECT_EQ(MacWithColons(given), taken) << given;
    if (given.empty()) continue;
    EXPECT_EQ(ParsePlan("mac,port\n" + given + ",1\n", "p")[0].mac, taken) << given;
    EXPECT_EQ(ParsePlan("[{\"mac\":\"" + given + "\",\"port\":1}]", "p")[0].mac, taken) << given;
  }
  // A module is found by its address in either form, whichever form it reports.
  const auto dashed = ParsePlan("mac,port\n4e-17-00-00-02-13,1\n", "p");
  EXPECT_TRUE(RowFor(dashed, "4E:17:00:00:02:13", ""));
  EXPECT_TRUE(RowFor(ParsePlan("mac,port\n4E:17:00:00:02:13,1\n", "p"), "4E-17-00-00-02-13", ""));
  EXPECT_FALSE(RowFor(dashed, "4E:17:00:00:02:14", ""));
  // Two rows for one module, one written each way, are one module twice.
  EXPECT_THROW(ParsePlan("mac,port\n4e-17-00-00-02-13,1\n4E:17:00:00:02:13,2\n", "p"), UsageError);
}

// A JSON entry that could mean two things is refused, naming the entry and the key; the shape
// read --json prints (model by name and number of one choice) is taken.
TEST(Plan, AJsonEntryThatCouldMeanTwoThingsIsRefused) {
  InEnglish english;
  const std::string mac = "\"mac\":\"4E:17:00:00:00:01\"";
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"{" + mac + ",\"name\":\"a\",\"params\":{\"name\":\"b\"}}",
       "--plan p entry 1: name stands beside params; give it under params, where this entry's "
       "values are"},
      {"{" + mac + ",\"port\":1,\"params\":{\"name\":\"b\"}}",
       "--plan p entry 1: port stands beside params; give it under params, where this entry's "
       "values are"},
      {"{" + mac + ",\"params\":{\"model\":{\"name\":\"UDP\",\"number\":3}}}",
       "--plan p entry 1: model: the name UDP and the number 3 are two choices; give one of them"},
  };
  for (const auto& [json, why] : refused) {
    try {
      ParsePlan(json, "p");
      ADD_FAILURE() << "read: " << json;
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), why) << json;
    }
  }
  for (const std::string model : {"{\"name\":\"UDP\",\"number\":null}", "{\"number\":3}",
                                  "\"UDP_Server\"", "{\"name\":\"UDP_Server\",\"number\":3}"}) {
    const auto plan =
        ParsePlan("{" + mac + ",\"ip\":\"198.18.1.1\",\"params\":{\"model\":" + model + "}}", "p");
    EXPECT_TRUE(plan[0].settings[Param::Model]) << model;
  }
}

}  // namespace
}  // namespace tovik
