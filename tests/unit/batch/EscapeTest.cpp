// What reaches a terminal: control bytes, broken UTF-8 and C1 controls never do, in either form;
// a module's value keeps its escapes unambiguous, the program's own notes keep a path as written.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tovik
