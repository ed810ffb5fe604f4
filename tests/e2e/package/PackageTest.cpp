// The Debian packages as a user gets them: scripts/package builds tovik and tovik-sim from the
// build folder (reusing what is built), their contents and metadata are checked with Debian's own
// tools, tovik-cli's completion is tried in bash, zsh and fish for every command the program lists,
// and they are unpacked into a scratch root from which the unprivileged user nobody runs the
// programs, a search among them in a namespace lab.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TovikVersion.h"
#include "support/Netns.h"
#include "support/SimProcess.h"
#include "support/TextFiles.h"

namespace tovik::test {
namespace {

NetnsCommandResult OnHost(const std::vector<std::string>& argv) {
  return NetnsLab::Run("", argv);
}

// argv run by nobody (no groups), with the environment a login would give, inside `ns`.
NetnsCommandResult AsNobody(const std::string& ns, std::vector<std::string> argv) {
  argv.insert(argv.begin(),
              {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "env", "-i",
               "PATH=/usr/bin:/bin", "HOME=/nonexistent", "LANG=C.UTF-8"});
  return NetnsLab::Run(ns, argv);
}

class ScratchRoot {
 public:
  ScratchRoot() {
    char pattern[] = "/tmp/tovik-package-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // nobody must reach the unpacked programs.
    ::chmod(path_.c_str(), 0755);
  }
  ~ScratchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchRoot(const ScratchRoot&) = delete;
  ScratchRoot& operator=(const ScratchRoot&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string LastLine(const std::string& text) {
  std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

std::string AllButLastLine(const std::string& text) {
  std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
  return trimmed.substr(0, trimmed.rfind('\n'));
}

using Words = std::set<std::string>;

// The words of a text (blank- or line-separated); a fish candidate's description after a tab is
// dropped.
Words WordsOf(const std::string& text) {
  Words words;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream items(line.substr(0, line.find('\t')));
    std::string word;
    while (items >> word) words.insert(word);
  }
  return words;
}

std::string Shown(const Words& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The completion files of an unpacked root, asked as each shell asks them at an interactive
// prompt: what is offered for `line` (the command line up to the cursor).
class Completion {
 public:
  Completion(std::string root, std::string scratch)
      : root_(std::move(root)), scratch_(std::move(scratch)) {}

  Words Bash(const std::string& line) const {
    const auto run =
        OnHost({"bash", "-c",
                "source /usr/share/bash-completion/bash_completion; source \"$1\"; "
                "read -ra COMP_WORDS <<< \"$2\"; [[ $2 == *' ' ]] && COMP_WORDS+=(''); "
                "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$2; COMP_POINT=${#COMP_LINE}; "
                "COMPREPLY=(); _tovik_cli; printf '%s\\n' \"${COMPREPLY[@]}\"",
                "-", root_ + "/usr/share/bash-completion/completions/tovik-cli", line});
    EXPECT_EQ(run.status, 0) << line << "\n" << run.output;
    return WordsOf(run.output);
  }

  Words Zsh(const std::string& line) const {
    const std::string out = scratch_ + "/zsh-candidates";
    std::filesystem::remove(out);
    const auto run = OnHost({"timeout", "20", "zsh", "-f",
                             TOVIK_SOURCE_DIR "/tests/e2e/package/zsh-complete.zsh",
                             root_ + "/usr/share/zsh/vendor-completions", out, line});
    EXPECT_EQ(run.status, 0) << line << "\n" << run.output;
    std::ifstream file(out);
    return WordsOf(std::string(std::istreambuf_iterator<char>(file), {}));
  }

  Words Fish(const std::string& line) const {
    const auto run = OnHost({"fish", "--no-config", "-c", "source $argv[1]; complete -C $argv[2]",
                             root_ + "/usr/share/fish/vendor_completions.d/tovik-cli.fish", line});
    EXPECT_EQ(run.status, 0) << line << "\n" << run.output;
    return WordsOf(run.output);
  }

 private:
  std::string root_, scratch_;
};

// The commands `tovik-cli --help` lists.
Words ListedCommands(const std::string& cli) {
  const auto help = OnHost({cli, "--help"});
  Words commands;
  std::istringstream lines(help.output.substr(help.output.find("Commands:\n") + 10));
  std::string line;
  while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
    commands.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  return commands;
}

TEST(PackageTest, BuildsValidInstallsAndRunsAsAPlainUser) {
  ScratchRoot scratch;
  const std::string buildDir = std::filesystem::path(TOVIK_BIN_DIR).parent_path().string();
  const auto built = OnHost({"env", "TOVIK_BUILD_DIR=" + buildDir,
                             TOVIK_SOURCE_DIR "/scripts/package", scratch.Path() + "/out"});
  ASSERT_EQ(built.status, 0) << built.output;
  const std::string deb = LastLine(AllButLastLine(built.output));
  const std::string simDeb = LastLine(built.output);
  ASSERT_TRUE(Has(deb, "/tovik_" TOVIK_VERSION "_")) << built.output;
  ASSERT_TRUE(Has(simDeb, "/tovik-sim_" TOVIK_VERSION "_")) << built.output;

  {
    SCOPED_TRACE("contents");
    const auto list = OnHost({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(list.status, 0) << list.output;
    for (const char* file :
         {"./usr/bin/tovik", "./usr/bin/tovik-cli", "./usr/share/man/man1/tovik.1.gz",
          "./usr/share/man/man1/tovik-cli.1.gz", "./usr/share/applications/org.tovik.tovik.desktop",
          "./usr/share/metainfo/org.tovik.tovik.metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/org.tovik.tovik.svg",
          "./usr/share/icons/hicolor/16x16/apps/org.tovik.tovik.png",
          "./usr/share/icons/hicolor/256x256/apps/org.tovik.tovik.png",
          "./usr/share/bash-completion/completions/tovik-cli",
          "./usr/share/zsh/vendor-completions/_tovik-cli",
          "./usr/share/fish/vendor_completions.d/tovik-cli.fish",
          "./usr/share/doc/tovik/copyright"}) {
      EXPECT_TRUE(Has(list.output, std::string(file) + "\n")) << file << "\n" << list.output;
    }
    // The Wireshark dissector, in Wireshark's global folder of Lua plugins.
    EXPECT_TRUE(Has(list.output, "/wireshark/plugins/tovik.lua\n")) << list.output;
    EXPECT_TRUE(Has(OnHost({"dpkg-deb", "--field", deb, "Suggests"}).output, "wireshark"));
    // The simulator adds addresses to interfaces: installing the utility does not install it.
    EXPECT_FALSE(Has(list.output, "tovik-sim")) << list.output;
    const auto simList = OnHost({"dpkg-deb", "--contents", simDeb});
    for (const char* file : {"./usr/bin/tovik-sim", "./usr/share/man/man1/tovik-sim.1.gz",
                             "./usr/share/doc/tovik-sim/copyright"}) {
      EXPECT_TRUE(Has(simList.output, std::string(file) + "\n")) << file << "\n" << simList.output;
    }
    const auto depends = OnHost({"dpkg-deb", "--field", deb, "Depends"});
    // Found from the programs by dpkg-shlibdeps, not written by hand.
    for (const char* library : {"libc6", "libqt6core6", "libqt6widgets6"}) {
      EXPECT_TRUE(Has(depends.output, library)) << library << "\n" << depends.output;
    }
    // The serial device is the program's own, on termios.
    EXPECT_FALSE(Has(depends.output, "libqt6serialport6")) << depends.output;
    EXPECT_EQ(OnHost({"dpkg-deb", "--field", simDeb, "Package"}).output, "tovik-sim\n");
    EXPECT_TRUE(Has(OnHost({"dpkg-deb", "--field", simDeb, "Depends"}).output, "libc6"));
  }

  const std::string root = scratch.Path() + "/root";
  ASSERT_EQ(OnHost({"dpkg-deb", "--extract", deb, root}).status, 0);
  ASSERT_EQ(OnHost({"dpkg-deb", "--extract", simDeb, root}).status, 0);
  {
    SCOPED_TRACE("metadata, licence and lintian");
    const auto desktop =
        OnHost({"desktop-file-validate", root + "/usr/share/applications/org.tovik.tovik.desktop"});
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_FALSE(Has(desktop.output, "error")) << desktop.output;
    const auto metainfo = OnHost({"appstreamcli", "validate", "--pedantic", "--no-net",
                                  root + "/usr/share/metainfo/org.tovik.tovik.metainfo.xml"});
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
    // Even the pedantic remarks count: the output then reads "successful: pedantic: N".
    EXPECT_FALSE(Has(metainfo.output, "pedantic")) << metainfo.output;
    EXPECT_TRUE(
        Has(OnHost({"cat", root + "/usr/share/metainfo/org.tovik.tovik.metainfo.xml"}).output,
            "<project_license>Apache-2.0</project_license>"));
    for (const char* package : {"tovik", "tovik-sim"}) {
      const std::string copyright = root + "/usr/share/doc/" + package + "/copyright";
      const auto license = OnHost({"grep", "-c", "^License: Apache-2.0$", copyright});
      EXPECT_EQ(license.output, "2\n") << copyright << ": the files' licence and its text";
    }
    for (const auto& package : {deb, simDeb}) {
      const auto lintian = OnHost({"lintian", "--fail-on", "error,warning", package});
      EXPECT_EQ(lintian.status, 0) << lintian.output;
      EXPECT_FALSE(Has(lintian.output, "E: ") || Has(lintian.output, "W: ")) << lintian.output;
    }
  }
  {
    SCOPED_TRACE("completion");
    const Completion complete(root, scratch.Path());
    const std::string cli = root + "/usr/bin/tovik-cli";
    const Words commands = ListedCommands(cli);
    ASSERT_TRUE(commands.count("doctor") && commands.count("write")) << Shown(commands);

    Words bashFirst = complete.Bash("tovik-cli ");
    for (const char* global : {"--help", "--version", "-V"}) bashFirst.erase(global);
    EXPECT_EQ(bashFirst, commands);
    EXPECT_EQ(complete.Zsh("tovik-cli "), commands);
    EXPECT_EQ(complete.Fish("tovik-cli "), commands);
    EXPECT_EQ(complete.Bash("tovik-cli wr"), Words{"write"});

    for (const auto& command : commands) {
      SCOPED_TRACE(command);
      const Words options = complete.Bash("tovik-cli " + command + " --");
      EXPECT_TRUE(options.count("--help")) << Shown(options);
      EXPECT_EQ(complete.Zsh("tovik-cli " + command + " --"), options);
      EXPECT_EQ(complete.Fish("tovik-cli " + command + " --"), options);
      // Each option offered is one the command takes (parsing stops before --help would run it).
      EXPECT_EQ(OnHost({cli, command, "--help"}).status, 0);
      for (const auto& option : options) {
        if (option == "--help") continue;
        const auto run = OnHost({"bash", "-c",
                                 "\"$1\" \"$2\" \"$3\" --help >/dev/null || "
                                 "\"$1\" \"$2\" \"$3\" 1 --help >/dev/null",
                                 "-", cli, command, option});
        EXPECT_EQ(run.status, 0) << command << " " << option << "\n" << run.output;
      }
    }

    // A field list offers the fields not given yet, after the ones given.
    const Words afterModel = complete.Bash("tovik-cli write --only model,");
    EXPECT_TRUE(afterModel.count("model,gateway")) << Shown(afterModel);
    EXPECT_FALSE(afterModel.count("model,model")) << Shown(afterModel);
    EXPECT_EQ(complete.Fish("tovik-cli write --only model,"), afterModel);
    const Words zshAfterModel = complete.Zsh("tovik-cli write --except model,");
    EXPECT_TRUE(zshAfterModel.count("gateway") && !zshAfterModel.count("model"))
        << Shown(zshAfterModel);

    EXPECT_EQ(complete.Bash("tovik-cli write --mo"), (Words{"--model", "--module-ip"}));
    for (const auto& offered :
         {complete.Bash("tovik-cli read --baud 1152"), complete.Zsh("tovik-cli read --baud 1152"),
          complete.Fish("tovik-cli read --baud 1152")}) {
      EXPECT_EQ(offered, Words{"115200"});
    }
    EXPECT_EQ(complete.Fish("tovik-cli completion "), (Words{"bash", "fish", "zsh"}));
  }
  {
    SCOPED_TRACE("the programs, as nobody");
    for (const char* program : {"tovik", "tovik-cli", "tovik-sim"}) {
      const auto version = AsNobody("", {root + "/usr/bin/" + program, "--version"});
      EXPECT_EQ(version.status, 0) << version.output;
      EXPECT_EQ(version.output, std::string(program) + " " TOVIK_VERSION "\n");
    }
    EXPECT_EQ(AsNobody("", {root + "/usr/bin/tovik-cli", "-V"}).output,
              "tovik-cli " TOVIK_VERSION "\n");

    NetnsLab lab;
    SimProcess sim(lab.ModNs(), {"--iface", NetnsLab::kModIface, "--module", "198.18.1.10"});
    const auto search =
        AsNobody(lab.PcNs(), {root + "/usr/bin/tovik-cli", "search", "--wait", "800"});
    EXPECT_EQ(search.status, 0) << search.output;
    EXPECT_TRUE(Has(search.output, "198.18.1.10 4E:17:C6:12:01:0A\n")) << search.output;
  }
}

}  // namespace
}  // namespace tovik::test
