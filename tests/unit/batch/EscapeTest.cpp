// What reaches a terminal: control bytes, broken UTF-8 and C1 controls never do, in either form;
// a module's value keeps its escapes unambiguous, the program's own notes keep a path as written.
// What reaches the journal: JSON whatever the module sent, well-formed UTF-8 kept as it is.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "batch/Journal.h"
#include "platform/Escape.h"

namespace tovik {
namespace {

struct EscapeCase {
  std::string in;
  std::string value;  // EscapeControls
  std::string note;   // EscapeControlsKeepingBackslashes
};

TEST(Escape, ControlsNeverPassAndOnlyValuesDoubleBackslashes) {
  const EscapeCase cases[] = {
      {"车间 A", "车间 A", "车间 A"},
      {"a\nb\r\tc", "a\\nb\\r\\tc", "a\\nb\\r\\tc"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f", "\\x1b[2J\\x7f"},
      {"\xc2\x9b"
       "1m",
       "\\xc2\\x9b1m", "\\xc2\\x9b1m"},  // C1 control sequence introducer
      {"\xff\xe4\xb8", "\\xff\\xe4\\xb8", "\\xff\\xe4\\xb8"},
      {"\\\\.\\COM5", "\\\\\\\\.\\\\COM5", "\\\\.\\COM5"},
      {"C:\\Users\\张三\\plan.csv", "C:\\\\Users\\\\张三\\\\plan.csv", "C:\\Users\\张三\\plan.csv"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeControls(c.in), c.value) << c.in;
    EXPECT_EQ(EscapeControlsKeepingBackslashes(c.in), c.note) << c.in;
  }
}

// A JSON reader takes only well-formed UTF-8: an overlong form, a surrogate or a code point past
// U+10FFFF in a module's bytes is written as "\\xHH" text like any other byte that is no UTF-8.
TEST(JournalText, OnlyWellFormedUtf8PassesAsItIs) {
  const std::pair<std::string, std::string> cases[] = {
      {"车间 A", "\"车间 A\""},
      {"\xc0\xaf", "\"\\\\xC0\\\\xAF\""},                        // an overlong '/'
      {"\xe0\x80\xaf", "\"\\\\xE0\\\\x80\\\\xAF\""},             // the same in three bytes
      {"\xed\xa0\x80", "\"\\\\xED\\\\xA0\\\\x80\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\\\xF4\\\\x90\\\\x80\\\\x80\""},  // past U+10FFFF
      {"\xd2\xbb\xe4", "\"\xd2\xbb\\\\xE4\""},  // a whole character, then half of one
      {"a\"\n", "\"a\\\"\\u000a\""},
  };
  for (const auto& [in, json] : cases) EXPECT_EQ(JsonString(in), json) << EscapeControls(in);
}

}  // namespace
}  // namespace tovik
