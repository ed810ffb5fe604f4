// The Debian packages as a user gets them: scripts/package builds tovik-cli, tovik and tovik-sim
// from the build folder (reusing what is built), and tovik-cli and tovik-sim from each ARM build
// there is; their contents and metadata are checked with Debian's own tools, tovik-cli's
// completion is tried in bash, zsh and fish for every command the program lists, and they are
// unpacked into a scratch root from which the unprivileged user nobody runs the programs, a search
// among them in a namespace lab. An upgrade from the single package of earlier versions is
// installed with dpkg into a root of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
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

using Words = std::set<std::string>;

// What scripts/package made, by package and architecture ("tovik-cli_amd64").
struct Packages {
  std::string folder;
  std::map<std::string, std::string> debs;
  std::string output;

  std::string Deb(const std::string& name, const std::string& arch) const {
    const auto found = debs.find(name + "_" + arch);
    return found == debs.end() ? "" : found->second;
  }
};

Packages MakePackages(const std::string& folder) {
  Packages made{folder, {}, {}};
  const std::string buildDir = std::filesystem::path(TOVIK_BIN_DIR).parent_path().string();
  const auto built =
      OnHost({"env", "TOVIK_BUILD_DIR=" + buildDir, TOVIK_SOURCE_DIR "/scripts/package", folder});
  made.output = built.output;
  EXPECT_EQ(built.status, 0) << built.output;
  std::istringstream lines(built.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(folder + "/", 0) != 0 || !line.ends_with(".deb")) continue;
    const std::string file = std::filesystem::path(line).filename().string();
    const std::string name = file.substr(0, file.find('_'));
    const std::string arch = file.substr(file.rfind('_') + 1, file.size() - file.rfind('_') - 5);
    made.debs[name + "_" + arch] = line;
  }
  return made;
}

std::string Field(const std::string& deb, const std::string& field) {
  const std::string value = OnHost({"dpkg-deb", "--field", deb, field}).output;
  return value.substr(0, value.find_last_not_of('\n') + 1);
}

// The names of the packages in a Depends field ("libc6 (>= 2.34), libstdc++6" gives both).
Words DependedOn(const std::string& depends) {
  Words names;
  std::istringstream items(depends);
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    std::string name;
    if (words >> name) names.insert(name);
  }
  return names;
}

// A segment host installs the command line alone: it may need the C and C++ runtime and nothing
// else (no Qt, no desktop).
void ExpectOnlyTheRuntime(const std::string& deb) {
  const std::string depends = Field(deb, "Depends");
  const Words names = DependedOn(depends);
  EXPECT_TRUE(names.count("libc6") && names.count("libstdc++6")) << deb << ": " << depends;
  for (const auto& name : names) {
    EXPECT_TRUE(name == "libc6" || name == "libgcc-s1" || name == "libstdc++6")
        << deb << " depends on " << name << ": " << depends;
  }
}

// The packages are made once for all the tests of this file.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new ScratchRoot;
    packages_ = new Packages(MakePackages(scratch_->Path() + "/out"));
  }
  static void TearDownTestSuite() {
    delete packages_;
    delete scratch_;
  }
  static const Packages& Made() { return *packages_; }
  static const std::string& Scratch() { return scratch_->Path(); }

 private:
  static inline ScratchRoot* scratch_ = nullptr;
  static inline Packages* packages_ = nullptr;
};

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

TEST_F(PackageTest, BuildsValidInstallsAndRunsAsAPlainUser) {
  const std::string cliDeb = Made().Deb("tovik-cli", "amd64");
  const std::string deb = Made().Deb("tovik", "amd64");
  const std::string simDeb = Made().Deb("tovik-sim", "amd64");
  ASSERT_FALSE(cliDeb.empty() || deb.empty() || simDeb.empty()) << Made().output;
  // The program's version, then the packaging's revision.
  const std::string version = Field(cliDeb, "Version");
  EXPECT_EQ(version.rfind(TOVIK_VERSION "-", 0), 0u) << version;
  for (const auto& each : {cliDeb, deb, simDeb}) {
    EXPECT_EQ(Field(each, "Version"), version) << each;
    EXPECT_TRUE(Has(each, "_" + version + "_amd64.deb")) << each;
  }

  {
    SCOPED_TRACE("contents");
    const auto cliList = OnHost({"dpkg-deb", "--contents", cliDeb});
    ASSERT_EQ(cliList.status, 0) << cliList.output;
    for (const char* file :
         {"./usr/bin/tovik-cli", "./usr/share/man/man1/tovik-cli.1.gz",
          "./usr/share/bash-completion/completions/tovik-cli",
          "./usr/share/zsh/vendor-completions/_tovik-cli",
          "./usr/share/fish/vendor_completions.d/tovik-cli.fish",
          "./usr/share/doc/tovik-cli/copyright", "./usr/share/doc/tovik-cli/changelog.Debian.gz"}) {
      EXPECT_TRUE(Has(cliList.output, std::string(file) + "\n")) << file << "\n" << cliList.output;
    }
    EXPECT_FALSE(Has(cliList.output, "/usr/bin/tovik\n")) << cliList.output;
    const auto list = OnHost({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(list.status, 0) << list.output;
    for (const char* file : {"./usr/bin/tovik", "./usr/share/man/man1/tovik.1.gz",
                             "./usr/share/applications/org.tovik.tovik.desktop",
                             "./usr/share/metainfo/org.tovik.tovik.metainfo.xml",
                             "./usr/share/icons/hicolor/scalable/apps/org.tovik.tovik.svg",
                             "./usr/share/icons/hicolor/16x16/apps/org.tovik.tovik.png",
                             "./usr/share/icons/hicolor/256x256/apps/org.tovik.tovik.png",
                             "./usr/share/doc/tovik/copyright"}) {
      EXPECT_TRUE(Has(list.output, std::string(file) + "\n")) << file << "\n" << list.output;
    }
    // The Wireshark dissector, with the command line (captures are taken on segment hosts,
    // which have no window), in the folder where tshark reads its global Lua plugins.
    const auto folders = OnHost({"tshark", "-G", "folders"});
    const auto lua = folders.output.find("Global Lua Plugins:");
    ASSERT_NE(lua, std::string::npos) << folders.output;
    const auto from = folders.output.find('/', lua);
    const std::string luaFolder =
        folders.output.substr(from, folders.output.find('\n', from) - from);
    EXPECT_TRUE(Has(cliList.output, "." + luaFolder + "/tovik.lua\n")) << luaFolder << "\n"
                                                                       << cliList.output;
    EXPECT_FALSE(Has(list.output, "tovik.lua")) << list.output;
    EXPECT_TRUE(Has(Field(cliDeb, "Suggests"), "tshark")) << Field(cliDeb, "Suggests");
    EXPECT_TRUE(Has(Field(deb, "Suggests"), "wireshark")) << Field(deb, "Suggests");
    // No file is in two packages: tovik-cli's are in its own package only.
    EXPECT_FALSE(Has(list.output, "tovik-cli")) << list.output;
    // The simulator adds addresses to interfaces: installing the utility does not install it.
    EXPECT_FALSE(Has(list.output, "tovik-sim")) << list.output;
    EXPECT_FALSE(Has(cliList.output, "tovik-sim")) << cliList.output;
    const auto simList = OnHost({"dpkg-deb", "--contents", simDeb});
    for (const char* file : {"./usr/bin/tovik-sim", "./usr/share/man/man1/tovik-sim.1.gz",
                             "./usr/share/doc/tovik-sim/copyright"}) {
      EXPECT_TRUE(Has(simList.output, std::string(file) + "\n")) << file << "\n" << simList.output;
    }
    // The window's package depends on the command line of the same version, and on Qt, which
    // dpkg-shlibdeps found from the program, not written by hand.
    const std::string depends = Field(deb, "Depends");
    EXPECT_TRUE(Has(depends, "tovik-cli (= " + version + ")")) << depends;
    for (const char* library : {"libc6", "libqt6core6", "libqt6widgets6", "qt6-qpa-plugins"}) {
      EXPECT_TRUE(Has(depends, library)) << library << "\n" << depends;
    }
    // The serial device is the program's own, on termios.
    EXPECT_FALSE(Has(depends, "libqt6serialport6")) << depends;
    ExpectOnlyTheRuntime(cliDeb);
    EXPECT_EQ(Field(cliDeb, "Breaks"), "tovik (<< 1.19-2~)");
    EXPECT_EQ(Field(cliDeb, "Replaces"), "tovik (<< 1.19-2~)");
    EXPECT_EQ(Field(simDeb, "Package"), "tovik-sim");
    EXPECT_TRUE(Has(Field(simDeb, "Depends"), "libc6"));
  }

  const std::string root = Scratch() + "/root";
  for (const auto& each : {cliDeb, deb, simDeb}) {
    ASSERT_EQ(OnHost({"dpkg-deb", "--extract", each, root}).status, 0) << each;
  }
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
    for (const char* package : {"tovik-cli", "tovik", "tovik-sim"}) {
      const std::string copyright = root + "/usr/share/doc/" + package + "/copyright";
      const auto license = OnHost({"grep", "-c", "^License: Apache-2.0$", copyright});
      EXPECT_EQ(license.output, "2\n") << copyright << ": the files' licence and its text";
    }
    // Every package made, those for ARM boards among them, in one run of lintian.
    std::vector<std::string> lintian = {"lintian", "--fail-on", "error,warning"};
    for (const auto& [name, path] : Made().debs) lintian.push_back(path);
    const auto checked = OnHost(lintian);
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_FALSE(Has(checked.output, "E: ") || Has(checked.output, "W: ")) << checked.output;
  }
  {
    SCOPED_TRACE("completion");
    const Completion complete(root, Scratch());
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
      // The forms with a value come first: an option that takes one would take a bare --help as
      // its value, and the command would run (a search, a default) on this machine's network.
      EXPECT_EQ(OnHost({cli, command, "--help"}).status, 0);
      for (const auto& option : options) {
        if (option == "--help") continue;
        const auto run = OnHost({"bash", "-c",
                                 "\"$1\" \"$2\" \"$3\" 1 --help >/dev/null || "
                                 "\"$1\" \"$2\" \"$3\" en --help >/dev/null || "
                                 "\"$1\" \"$2\" \"$3\" --help >/dev/null",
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
    // Every command takes the language of its messages.
    for (const auto& command : commands) {
      const std::string line = "tovik-cli " + command + " --lang ";
      EXPECT_EQ(complete.Bash(line), (Words{"en", "zh"})) << command;
      EXPECT_EQ(complete.Zsh(line), (Words{"en", "zh"})) << command;
      EXPECT_EQ(complete.Fish(line), (Words{"en", "zh"})) << command;
    }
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

// Up to 1.19 tovik-cli was in the package tovik, and the dissector up to 1.19-1: an upgrade to the
// two packages hands their files over to tovik-cli, as dpkg does it on a PC that has the window.
TEST_F(PackageTest, UpgradesFromTheOnePackageOfEarlierVersions) {
  const std::string cliDeb = Made().Deb("tovik-cli", "amd64");
  const std::string deb = Made().Deb("tovik", "amd64");
  ASSERT_FALSE(cliDeb.empty() || deb.empty()) << Made().output;
  // The package tovik 1.19, cut down to the files that move and one that stays.
  const std::string old = Scratch() + "/tovik-1.19";
  const std::string dissector = "/usr/lib/x86_64-linux-gnu/wireshark/plugins/tovik.lua";
  for (const char* folder :
       {"/DEBIAN", "/usr/bin", "/usr/share/man/man1", "/usr/share/bash-completion/completions",
        "/usr/lib/x86_64-linux-gnu/wireshark/plugins"}) {
    std::filesystem::create_directories(old + folder);
  }
  std::ofstream(old + "/DEBIAN/control")
      << "Package: tovik\nVersion: 1.19\nArchitecture: amd64\n"
         "Maintainer: Tovik developers <tovik@example.org>\nDescription: the window and "
         "tovik-cli\n";
  for (const char* file :
       {"/usr/bin/tovik", "/usr/bin/tovik-cli", "/usr/share/man/man1/tovik-cli.1.gz",
        "/usr/share/bash-completion/completions/tovik-cli", dissector.c_str()}) {
    std::ofstream(old + file) << "1.19\n";
  }
  const auto built = OnHost({"dpkg-deb", "--root-owner-group", "--build", old, old + ".deb"});
  ASSERT_EQ(built.status, 0) << built.output;

  // dpkg's own database in a root of its own; the libraries the packages need are not in it.
  const std::string root = Scratch() + "/dpkg-root";
  std::filesystem::create_directories(root + "/var/lib/dpkg/info");
  std::filesystem::create_directories(root + "/var/lib/dpkg/updates");
  std::ofstream(root + "/var/lib/dpkg/status");
  auto dpkg = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"dpkg", "--root=" + root, "--log=/dev/null",
                               "--force-script-chrootless", "--force-depends"});
    return OnHost(args);
  };
  const auto before = dpkg({"--install", old + ".deb"});
  ASSERT_EQ(before.status, 0) << before.output;
  // As apt hands an upgrade to dpkg: a package its new ones break is deconfigured, then upgraded.
  const auto upgrade = dpkg({"--auto-deconfigure", "--install", cliDeb, deb});
  ASSERT_EQ(upgrade.status, 0) << upgrade.output;

  EXPECT_EQ(dpkg({"--search", "/usr/bin/tovik-cli"}).output, "tovik-cli: /usr/bin/tovik-cli\n");
  EXPECT_EQ(dpkg({"--search", "/usr/bin/tovik"}).output, "tovik: /usr/bin/tovik\n");
  EXPECT_EQ(dpkg({"--search", dissector}).output, "tovik-cli: " + dissector + "\n");
  const auto versions =
      OnHost({"dpkg-query", "--admindir=" + root + "/var/lib/dpkg", "--show",
              "--showformat=${Package} ${Version} ${db:Status-Abbrev}\n", "tovik", "tovik-cli"});
  const std::string version = Field(deb, "Version");
  EXPECT_EQ(versions.output, "tovik " + version + " ii \ntovik-cli " + version + " ii \n");
  // The program installed is the new one, not the old package's file.
  std::ifstream program(root + "/usr/bin/tovik-cli", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(program), {})
                .rfind("\x7f"
                       "ELF",
                       0),
            0u);
}

// The sizes scripts/package reports, by the package's name in README.md's tables
// ("tovik-cli_<version>_amd64.deb"): .deb and installed KiB.
std::map<std::string, std::pair<int, int>> SizeRows(const std::string& text) {
  std::map<std::string, std::pair<int, int>> rows;
  static const std::regex row(
      R"(\| `([a-z-]+_<version>_[a-z0-9]+\.deb)` \|(?:.*\|)? ([0-9]+) KiB / ([0-9]+) KiB \|)");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) rows[m[1]] = {std::stoi(m[2]), std::stoi(m[3])};
  }
  return rows;
}

// README.md's package tables hold what scripts/package reports for every package this run made.
// A figure may lag the build by a little (a few bytes more code each change); a tenth more or
// less is a table left behind, or a package that grew unseen (debugging symbols kept, a file too
// many).
TEST_F(PackageTest, ReadmeGivesTheSizesThePackagingReports) {
  const auto reported = SizeRows(Made().output);
  ASSERT_EQ(reported.size(), Made().debs.size()) << Made().output;
  const auto documented = SizeRows(ReadFile(TOVIK_SOURCE_DIR "/README.md"));
  const auto near = [](int readme, int made) { return std::abs(readme - made) * 10 <= made; };
  for (const auto& [deb, sizes] : reported) {
    const auto found = documented.find(deb);
    ASSERT_NE(found, documented.end()) << deb << " has no figures in README.md: " << sizes.first
                                       << " KiB / " << sizes.second << " KiB";
    EXPECT_TRUE(near(found->second.first, sizes.first) && near(found->second.second, sizes.second))
        << deb << ": README.md says " << found->second.first << " KiB / " << found->second.second
        << " KiB, scripts/package made " << sizes.first << " KiB / " << sizes.second << " KiB";
  }
  // The Ansible collection beside the packages, the last line.
  EXPECT_TRUE(Has(Made().output, Made().folder + "/tovik-modules-" TOVIK_VERSION ".0.tar.gz\n"))
      << Made().output;
}

// Each ARM build's packages: the board's architecture, the command line with nothing but the C
// and C++ runtime, and the packed programs run (under qemu-user, with the cross libraries).
TEST_F(PackageTest, ArmPackagesHoldTheBoardsProgramsWithoutQt) {
  struct Board {
    const char* arch;
    const char* qemu;
    const char* libraries;
    const char* triplet;
  };
  int boards = 0;
  for (const Board& board :
       {Board{"arm64", "qemu-aarch64-static", "/usr/aarch64-linux-gnu", "aarch64-linux-gnu"},
        Board{"armhf", "qemu-arm-static", "/usr/arm-linux-gnueabihf", "arm-linux-gnueabihf"}}) {
    const std::string cliDeb = Made().Deb("tovik-cli", board.arch);
    if (cliDeb.empty()) continue;
    ++boards;
    SCOPED_TRACE(board.arch);
    const std::string simDeb = Made().Deb("tovik-sim", board.arch);
    ASSERT_FALSE(simDeb.empty()) << Made().output;
    EXPECT_TRUE(Made().Deb("tovik", board.arch).empty()) << "no window for a board";
    for (const auto& deb : {cliDeb, simDeb}) {
      EXPECT_EQ(Field(deb, "Architecture"), board.arch) << deb;
      EXPECT_EQ(Field(deb, "Version"), Field(Made().Deb("tovik-cli", "amd64"), "Version")) << deb;
    }
    ExpectOnlyTheRuntime(cliDeb);
    // The board's own packages (libc6, not the build machine's cross package libc6-arm64-cross).
    EXPECT_FALSE(Has(Field(simDeb, "Depends"), "cross")) << Field(simDeb, "Depends");
    EXPECT_FALSE(Has(Field(cliDeb, "Depends"), ":")) << Field(cliDeb, "Depends");
    // The dissector in the board's own multiarch folder, where its tshark looks.
    const auto cliList = OnHost({"dpkg-deb", "--contents", cliDeb}).output;
    EXPECT_TRUE(
        Has(cliList, "./usr/lib/" + std::string(board.triplet) + "/wireshark/plugins/tovik.lua\n"))
        << cliList;

    const std::string root = Scratch() + "/" + board.arch;
    for (const auto& deb : {cliDeb, simDeb}) {
      ASSERT_EQ(OnHost({"dpkg-deb", "--extract", deb, root}).status, 0) << deb;
    }
    for (const char* program : {"tovik-cli", "tovik-sim"}) {
      const auto version =
          OnHost({board.qemu, "-L", board.libraries, root + "/usr/bin/" + program, "--version"});
      EXPECT_EQ(version.output, std::string(program) + " " TOVIK_VERSION "\n") << program;
    }
  }
  if (boards == 0) GTEST_SKIP() << "no ARM build to package (scripts/build-arm)";
}

}  // namespace
}  // namespace tovik::test
