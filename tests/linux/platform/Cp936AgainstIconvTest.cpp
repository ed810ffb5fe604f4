// The program's own CP936 table against glibc's GBK converter, which the program used before it
// carried the table and which the table is written from: every byte pair read, every character
// written, with the converter driven as the program drove it (a bad byte is skipped alone and
// becomes U+FFFD; a text with a character the converter refuses is refused whole). Skipped where
// the converter is missing (a board's C library under qemu-user).

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace tovik {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `in` converted; at a sequence the converter refuses, `onBad` is asked whether to go on past
  // that one byte.
  template <class OnBad>
  std::optional<std::string> Convert(std::string_view in, OnBad onBad) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char buffer[64];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        if (!onBad(out)) return std::nullopt;
        ++src;
        --left;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    s += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    s += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
          static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return s;
}

TEST(Cp936AgainstIconv, EveryByteAndPairReadsAsGlibcReadsIt) {
  Iconv glibc("UTF-8", "GBK");
  if (!glibc.Ok()) GTEST_SKIP() << "no GBK converter on this system";
  const auto replace = [](std::string& out) {
    out += "\xEF\xBF\xBD";
    return true;
  };
  int differences = 0;
  // Every single byte and every pair, each also followed by a lead byte that is cut off and an
  // ASCII letter, so that what a bad byte leaves behind is read on.
  for (unsigned first = 0; first < 0x100; ++first) {
    for (int second = -1; second < 0x100; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes += static_cast<char>(second);
      for (const std::string tail : {"", "\xB3", "A"}) {
        const std::string in = bytes + tail;
        const auto expected = glibc.Convert(in, replace);
        const auto got = Cp936ToUtf8(in);
        if (got != expected && ++differences <= 10) {
          ADD_FAILURE() << "bytes " << testing::PrintToString(in) << ": glibc "
                        << testing::PrintToString(*expected) << ", ours "
                        << testing::PrintToString(got);
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Cp936AgainstIconv, EveryCharacterIsWrittenOrRefusedAsGlibcDoes) {
  Iconv glibc("GBK", "UTF-8");
  if (!glibc.Ok()) GTEST_SKIP() << "no GBK converter on this system";
  const auto refuse = [](std::string&) { return false; };
  int differences = 0;
  const auto compare = [&](const std::string& in, std::optional<std::string> expected) {
    const auto got = Utf8ToCp936(in);
    if (got != expected && ++differences <= 10) {
      ADD_FAILURE() << "text " << testing::PrintToString(in) << ": glibc "
                    << testing::PrintToString(expected) << ", ours " << testing::PrintToString(got);
    }
  };
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // no UTF-8 form; among the ill-formed texts below
    const std::string in = "a" + Utf8(c) + "b";
    auto expected = glibc.Convert(in, refuse);
    // glibc drops the invisible tag characters where the target has none; the program refuses
    // them like every other character without CP936 bytes, rather than lose them unseen.
    if (c >= 0xE0000 && c <= 0xE007F) {
      ASSERT_EQ(expected, "ab") << "glibc no longer drops U+" << std::hex << unsigned(c);
      expected.reset();
    }
    compare(in, expected);
  }
  const std::string illFormed[] = {
      "\x80",
      "a\xFF",
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xC9",
      "\xE4\xB8",
      "\xC9\xE8\xC9",
      "\xE4\xB8\x41",
      "\xFE",
      "\xE4\xB8\xAD\x80",
  };
  for (const auto& in : illFormed) compare(in, glibc.Convert(in, refuse));
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace tovik
