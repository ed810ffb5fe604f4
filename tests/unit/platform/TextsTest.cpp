// The table of texts: the language as gettext would choose it from the environment, the --lang
// option, placeholders, every id the catalogue names present in both languages, and no Chinese
// text left in the program's code outside the translations.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TextSystem.h"
#include "platform/TextTable.h"
#include "platform/Texts.h"
#include "protocol/Catalogue.h"
#include "protocol/ModuleSession.h"
#include "protocol/StepTexts.h"

namespace tovik {
namespace {

struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  std::optional<Language> expected;
};

class LanguageFromEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageFromEnvironmentTest, ChoosesAsGettextDoes) {
  const auto& variables = GetParam().variables;
  const auto language = LanguageFromEnvironment([&](const char* name) -> const char* {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(language, GetParam().expected);
}

constexpr auto zh = Language::Chinese;
constexpr auto en = Language::English;

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromEnvironmentTest,
    ::testing::Values(
        EnvironmentCase{"Nothing", {}, std::nullopt},
        EnvironmentCase{"C", {{"LANG", "C"}}, std::nullopt},
        EnvironmentCase{"POSIX", {{"LC_ALL", "POSIX"}}, std::nullopt},
        EnvironmentCase{"CUtf8", {{"LANG", "C.UTF-8"}}, std::nullopt},
        // gettext ignores LANGUAGE under the C locale.
        EnvironmentCase{"LanguageUnderC", {{"LANGUAGE", "zh_CN"}, {"LANG", "C"}}, std::nullopt},
        EnvironmentCase{"ChineseLang", {{"LANG", "zh_CN.UTF-8"}}, zh},
        EnvironmentCase{"TaiwanLang", {{"LANG", "zh_TW.UTF-8"}}, zh},
        EnvironmentCase{"EnglishLang", {{"LANG", "en_US.UTF-8"}}, en},
        EnvironmentCase{"OtherLanguageIsEnglish", {{"LANG", "de_DE.UTF-8"}}, en},
        EnvironmentCase{
            "LcAllBeforeLang", {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, en},
        EnvironmentCase{"LcMessagesBeforeLang",
                        {{"LC_MESSAGES", "zh_CN.GB18030"}, {"LANG", "en_US.UTF-8"}},
                        zh},
        EnvironmentCase{"EmptyLcAllSkipped", {{"LC_ALL", ""}, {"LANG", "zh_CN"}}, zh},
        EnvironmentCase{"LanguageBeforeLocale", {{"LANGUAGE", "zh"}, {"LANG", "en_US.UTF-8"}}, zh},
        EnvironmentCase{"LanguageListFirstTranslated",
                        {{"LANGUAGE", "de:fr:zh_CN:en"}, {"LANG", "de_DE.UTF-8"}},
                        zh},
        EnvironmentCase{"LanguageListWithoutTranslation",
                        {{"LANGUAGE", "de:fr"}, {"LANG", "zh_CN.UTF-8"}},
                        en}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextsTest, PlaceholdersTakeTheirValuesAsTheyAre) {
  SetLanguage(Language::English);
  EXPECT_EQ(Text("serial.port_unavailable", {{"port", "/dev/ttyS{port}"}}),
            "Port /dev/ttyS{port} is in use or does not exist");
  EXPECT_EQ(Text("search.same_ip", {{"mac2", "B"}, {"ip", "1.2.3.4"}, {"mac1", "A"}}),
            "Two modules have the same IP address 1.2.3.4; their MAC addresses are A and B.");
  SetLanguage(Language::Chinese);
  EXPECT_EQ(Text("search.same_ip", {{"ip", "1.2.3.4"}, {"mac1", "A"}, {"mac2", "B"}}),
            "两模块的IP地址相同，IP地址为：1.2.3.4，MAC地址分别为：A      B");
  // An id the table lacks shows itself rather than nothing.
  EXPECT_STREQ(Text("no.such.id"), "no.such.id");
}

// A message reported by the core is put into a language only when shown: its nested texts in the
// same language, a count by its number, literal values never read for placeholders.
TEST(TextsTest, MessagesNestInTheLanguageTheyAreShownIn) {
  const Message found(
      "doctor.other.found",
      {{"chosen", "eth0"},
       {"count", Message::Count(1, "doctor.count.module.one", "doctor.count.module.many")},
       {"adapter", "eth1"},
       {"address", Message("doctor.no_ipv4")},
       {"list", "{list}"}});
  EXPECT_EQ(TextIn(Language::English, found),
            "no module answered on eth0, but 1 module answered on eth1 (no IPv4 address): {list}");
  EXPECT_EQ(TextIn(Language::Chinese, found),
            "eth0 上没有模块应答，但 eth1（没有 IPv4 地址）上有 1 个模块应答：{list}");
  EXPECT_EQ(TextIn(Language::English,
                   Message::Count(2, "doctor.count.module.one", "doctor.count.module.many")),
            "2 modules");
  EXPECT_EQ(TextIn(Language::Chinese, Message::Literal("{n}")), "{n}");
  EXPECT_TRUE(Message().Empty());
}

// The placeholders of a text, in order of first use.
std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> names;
  for (auto open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    const auto close = text.find('}', open);
    if (close == std::string_view::npos) break;
    names.emplace_back(text.substr(open + 1, close - open - 1));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// A Windows user reads the Windows variant of a text where there is one, every other text as it is;
// a variant stands beside its text and takes the same values, so a caller never learns which it
// got.
TEST(TextsTest, WindowsWordsReplaceOnlyTheTextsThatHaveThem) {
  EXPECT_EQ(TextIdFor(TextSystem::Windows, "doctor.port.end_program"),
            "doctor.port.end_program.windows");
  EXPECT_EQ(TextIdFor(TextSystem::Windows, "cli.help.overview"), "cli.help.overview");
  EXPECT_EQ(TextIdFor(TextSystem::Posix, "doctor.port.end_program"), "doctor.port.end_program");

  const TextSystem running = CurrentTextSystem();
  SetLanguage(Language::English);
  SetTextSystem(TextSystem::Windows);
  const std::string windows = Text("doctor.port.end_program", {{"pid", "948"}});
  const std::string help = Text("cli.help.exit_status");
  SetTextSystem(TextSystem::Posix);
  const std::string posix = Text("doctor.port.end_program", {{"pid", "948"}});
  SetTextSystem(running);
  EXPECT_NE(windows.find("taskkill /PID 948"), std::string::npos) << windows;
  EXPECT_EQ(help.find("SIG"), std::string::npos) << help;
  EXPECT_NE(posix.find("kill 948"), std::string::npos) << posix;

  constexpr std::string_view kVariant = ".windows";
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const std::string_view id = kTextTable[i].id;
    if (!id.ends_with(kVariant)) continue;
    const std::string_view base = id.substr(0, id.size() - kVariant.size());
    ASSERT_TRUE(HasText(base)) << id << " varies no text";
    for (Language language : {Language::English, Language::Chinese}) {
      SetTextSystem(TextSystem::Posix);
      const auto expected = Placeholders(TextIn(language, base));
      SetTextSystem(TextSystem::Windows);
      EXPECT_EQ(Placeholders(TextIn(language, base)), expected) << id;
    }
    SetTextSystem(running);
  }
}

// What a Windows user reads names no Unix folder or device: where a text would, it has its
// Windows words. Only texts the Linux build alone shows may keep them.
TEST(TextsTest, WindowsTextsNameNoUnixPlaces) {
  const std::vector<std::string_view> linuxOnly = {"cli.help.completion",
                                                   "serial.problem.owner_only"};
  const TextSystem running = CurrentTextSystem();
  SetTextSystem(TextSystem::Windows);
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const std::string_view id = kTextTable[i].id;
    if (id.ends_with(".windows") ||
        std::find(linuxOnly.begin(), linuxOnly.end(), id) != linuxOnly.end())
      continue;
    for (Language language : {Language::English, Language::Chinese}) {
      const std::string_view text = TextIn(language, id);
      for (std::string_view unix : {"$XDG_", "$HOME", "~/.", "/dev/tty"}) {
        EXPECT_EQ(text.find(unix), std::string_view::npos) << id << " names " << unix;
      }
    }
  }
  SetTextSystem(running);
}

TEST(TextsTest, EveryIdTheCoreNamesHasATextInBothLanguages) {
  std::vector<const char*> ids;
  for (const auto& row : Catalogue()) {
    for (auto which : {RowText::Query, RowText::QueryOk, RowText::QueryFailed, RowText::Set,
                       RowText::SetOk, RowText::SetFailed, RowText::Field, RowText::OptionHelp}) {
      if (const char* id = TextIdOf(row, which)) ids.push_back(id);
    }
  }
  for (const CommandRow* row : {&LinkTest(), &FactoryDefault()}) {
    for (const char* id : {row->tickLog, row->log, row->success, row->failure}) {
      if (id) ids.push_back(id);
    }
  }
  for (const char* id : DhcpList()) ids.push_back(id);
  for (auto failure : {Failure::TooManyErrors, Failure::NoAnswer, Failure::ChannelDown}) {
    ids.push_back(FailureText(failure));
  }
  for (const char* id : ids) EXPECT_TRUE(HasText(id)) << id;
}

TEST(TextsTest, LangOptionIsTakenOutOfTheArguments) {
  SetLanguage(Language::English);
  std::string a0 = "prog", a1 = "read", a2 = "--lang", a3 = "zh", a4 = "--json", a5 = "--lang=en";
  std::vector<char*> argv = {a0.data(), a1.data(), a2.data(), a3.data(),
                             a4.data(), a5.data(), nullptr};
  int argc = 6;
  std::string error;
  EXPECT_EQ(TakeLanguageOption(argc, argv.data(), error), Language::English);  // the last counts
  EXPECT_EQ(error, "");
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[1], "read");
  EXPECT_STREQ(argv[2], "--json");

  for (const char* bad : {"--lang=fr", "--lang"}) {
    std::string b0 = "prog", b1 = bad;
    std::vector<char*> args = {b0.data(), b1.data(), nullptr};
    int count = 2;
    error.clear();
    EXPECT_EQ(TakeLanguageOption(count, args.data(), error), std::nullopt) << bad;
    EXPECT_NE(error, "") << bad;
  }
  SetLanguage(Language::Chinese);
}

// Whether UTF-8 `text` holds a Chinese character or a full-width punctuation mark.
bool HasChinese(std::string_view text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80) continue;
    const unsigned point = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if ((point >= 0x2E80 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) ||
        (point >= 0xFF00 && point <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

std::vector<int> ChineseLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<int> lines;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (HasChinese(line)) lines.push_back(number);
  }
  return lines;
}

// With the code free of Chinese (below), an English table is what keeps the window's controls,
// boxes and log and the command line's messages free of it; only a module's own texts may be.
TEST(TextsTest, NoEnglishTextHoldsChinese) {
  ASSERT_GT(kTextCount, 0u);
  for (std::size_t i = 0; i < kTextCount; ++i) {
    EXPECT_FALSE(HasChinese(kTextTable[i].en)) << kTextTable[i].id << ": " << kTextTable[i].en;
  }
}

// Every text a person reads comes from po/; the simulator (a module's own texts) and the tests
// (which check the texts shown) are the only code that may spell one out.
TEST(TextsTest, NoCodeOutsideTheTranslationsHoldsChinese) {
  namespace fs = std::filesystem;
  const fs::path root = TOVIK_SOURCE_DIR;
  std::ostringstream found;
  std::size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory()) {
      const bool skipped = name == "po" || name == "sim" || name == "tests" || name[0] == '.' ||
                           fs::exists(path / "CMakeCache.txt");
      if (it.depth() == 0 && skipped) it.disable_recursion_pending();
      continue;
    }
    const std::string ext = path.extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".inc") continue;
    ++files;
    for (int line : ChineseLines(path))
      found << fs::relative(path, root).string() << ":" << line << "\n";
  }
  EXPECT_GT(files, 100u) << "the sources were not found under " << root;
  EXPECT_EQ(found.str(), "");
}

}  // namespace
}  // namespace tovik
