// CP936 at the wire and in CFG.ini, as glibc's GBK gives it, on every system: cases chosen where
// Windows' code page 936 differs, so that a build for Windows shows the program's own table at
// work (tests/linux compare that table with glibc over every pair and character).

#include "platform/Encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovik {
namespace {

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::optional<std::string> cp936;  // nullopt: refused
};

TEST(Encoding, TextBecomesCp936OrIsRefusedWhole) {
  const EncodeCase cases[] = {
      {"ascii", "IP=192.168.1.7", "IP=192.168.1.7"},
      {"chinese", "设置车", "\xC9\xE8\xD6\xC3\xB3\xB5"},
      {"euro sign", "\xE2\x82\xAC", "\x80"},
      {"empty", "", ""},
      {"emoji, outside the basic plane", "a\xF0\x9F\x98\x80", std::nullopt},
      {"n with grave, which Windows maps to A8BF", "\xC7\xB9", std::nullopt},
      {"radical U+2E81, which Windows maps to FE50", "\xE2\xBA\x81", std::nullopt},
      {"private use U+E000", "\xEE\x80\x80", std::nullopt},
      {"hangul, no GBK form (never a question mark)", "\xED\x95\x9C", std::nullopt},
      {"not UTF-8", "a\xFF", std::nullopt},
      {"a lone continuation byte", "\x80", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp936(c.utf8), c.cp936) << c.name;
  }
}

TEST(Encoding, BytesThatAreNoCharacterBecomeOneReplacementEach) {
  const std::string bad = "\xEF\xBF\xBD";
  const struct {
    const char* name;
    std::string cp936;
    std::string utf8;
  } cases[] = {
      {"chinese", "\xC9\xE8\xD6\xC3", "设置"},
      {"euro byte", "\x80", "\xE2\x82\xAC"},
      {"0xFF, which Windows maps to private use",
       "a\xFF"
       "b",
       "a" + bad + "b"},
      {"user-defined area AAA1", "\xAA\xA1", bad + bad},
      {"A8BF, mapped by Windows only", "\xA8\xBF", bad + bad},
      {"FE50, mapped by Windows only: the trail byte reads afresh", "\xFE\x50", bad + "P"},
      {"lead byte before a space", "\x81 ", bad + " "},
      {"lead byte at the end", "ab\xB3", "ab" + bad},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp936ToUtf8(c.cp936), c.utf8) << c.name;
  }
}

}  // namespace
}  // namespace tovik
