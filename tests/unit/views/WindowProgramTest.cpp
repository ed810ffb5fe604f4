// The window program's start on a toolkit that records what it was asked: --version and a refused
// option before the toolkit starts, the language order, one copy per user (the system's real
// guard, under a name of the test's own) and the box for an exception that ends the window.

#include "app/WindowProgram.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TovikVersion.h"
#include "app/Mylib.h"
#include "app/Umain.h"
#include "app/virtual/RecordingDialogs.h"
#include "platform/SocketApi.h"
#include "platform/System.h"
#include "platform/virtual/FakeHost.h"
#include "platform/virtual/FakeNetwork.h"
#include "platform/virtual/VirtualLoop.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

struct RecordingToolkit : WindowToolkit {
  explicit RecordingToolkit(VirtualLoop& loop) : loop(loop) {}

  std::vector<std::string> calls;
  std::string version, refusal;
  std::optional<Language> remembered;
  std::vector<Language> chosen;     // what the form asked to remember
  std::optional<Language> shownIn;  // the language the window was shown in
  std::vector<std::string> toolkitArgs;
  std::function<void()> whileShown;
  RecordingDialogs dialogs;
  VirtualLoop& loop;

  void AnswerVersion(const std::string& text) override { version = text; }
  void RefuseOption(const std::string& message) override { refusal = message; }
  void Start(int& argc, char** argv) override {
    calls.push_back("start");
    toolkitArgs.assign(argv, argv + argc);
  }
  std::optional<Language> RememberedLanguage() override { return remembered; }
  void RememberLanguage(Language language) override { chosen.push_back(language); }
  Dialogs& Boxes() override { return dialogs; }
  EventLoop& StartLoop() override {
    calls.push_back("loop");
    return loop;
  }
  void ShowAndRun(TFrmMain& form) override {
    calls.push_back("show");
    shownIn = CurrentLanguage();
    form.OnLanguageChosen(Language::English);
    if (whileShown) whileShown();
  }
};

class WindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpBenchPc(host, net);
    SetHost(&host);
    SetSockets(&net);
  }
  void TearDown() override {
    SetHost(nullptr);
    SetSockets(nullptr);
    SetLanguage(language);
  }

  int Run(RecordingToolkit& toolkit, std::vector<std::string> args) {
    args.insert(args.begin(), "tovik");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);  // as a program's own argv ends
    return RunWindowProgram(argc, argv.data(), toolkit, name);
  }

  const Language language = CurrentLanguage();
  const std::string name = "tovik-start-test-" + std::to_string(getpid());
  VirtualLoop loop;
  FakeHost host;
  FakeNetwork net{loop};
};

TEST_F(WindowProgramTest, VersionIsAnsweredWithoutStartingAnything) {
  RecordingToolkit toolkit(loop);
  EXPECT_EQ(Run(toolkit, {"--lang", "en", "--version"}), 0);
  EXPECT_EQ(toolkit.version, "tovik " TOVIK_VERSION "\n");
  EXPECT_TRUE(toolkit.calls.empty());
}

TEST_F(WindowProgramTest, ARefusedLanguageEndsTheStartWithStatusTwo) {
  RecordingToolkit toolkit(loop);
  EXPECT_EQ(Run(toolkit, {"--lang", "fr"}), 2);
  EXPECT_EQ(toolkit.refusal.rfind("tovik: ", 0), 0u) << toolkit.refusal;
  EXPECT_TRUE(toolkit.calls.empty());
}

// --lang first, then the operator's last choice; the toolkit never sees --lang.
TEST_F(WindowProgramTest, WindowSpeaksTheAskedLanguageElseTheRememberedOne) {
  struct Case {
    std::vector<std::string> args;
    std::optional<Language> remembered;
    Language expected;
  };
  const Case cases[] = {
      {{"--lang", "en", "-style", "fusion"}, Language::Chinese, Language::English},
      {{"--lang=zh"}, Language::English, Language::Chinese},
      {{}, Language::English, Language::English},
      {{}, Language::Chinese, Language::Chinese},
  };
  for (const Case& c : cases) {
    RecordingToolkit toolkit(loop);
    toolkit.remembered = c.remembered;
    EXPECT_EQ(Run(toolkit, c.args), 0);
    ASSERT_EQ(toolkit.calls, (std::vector<std::string>{"start", "loop", "show"}));
    EXPECT_EQ(toolkit.shownIn, c.expected);
    for (const auto& arg : toolkit.toolkitArgs) EXPECT_NE(arg.rfind("--lang", 0), 0u) << arg;
    // The operator's choice from the menu goes to the toolkit to be kept.
    EXPECT_EQ(toolkit.chosen, (std::vector<Language>{Language::English}));
  }
}

TEST_F(WindowProgramTest, ASecondCopySaysSoAndMakesNoWindow) {
  const auto first = GuardSingleInstance(name);
  ASSERT_TRUE(first->Acquired());
  RecordingToolkit toolkit(loop);
  // In the language the window would have spoken, whatever the environment's.
  const Language other = LanguageFromEnvironment().value_or(Language::Chinese) == Language::Chinese
                             ? Language::English
                             : Language::Chinese;
  toolkit.remembered = other;
  EXPECT_EQ(Run(toolkit, {}), 0);
  EXPECT_EQ(toolkit.calls, (std::vector<std::string>{"start"}));
  EXPECT_EQ(toolkit.dialogs.Texts(),
            (std::vector<std::string>{TextIn(other, "box.already_running")}));
}

TEST_F(WindowProgramTest, AnExceptionThatEndsTheWindowIsShownInABox) {
  RecordingToolkit toolkit(loop);
  toolkit.whileShown = [] { throw std::runtime_error("window lost"); };
  EXPECT_EQ(Run(toolkit, {}), 0);
  ASSERT_EQ(toolkit.dialogs.boxes.size(), 1u);
  EXPECT_EQ(toolkit.dialogs.boxes[0].text, "window lost");
  EXPECT_EQ(toolkit.dialogs.boxes[0].icon, BoxIcon::Error);
  // The guard went with the program: the next copy starts.
  RecordingToolkit next(loop);
  EXPECT_EQ(Run(next, {}), 0);
  EXPECT_EQ(next.calls.back(), "show");
}

}  // namespace
}  // namespace tovik
