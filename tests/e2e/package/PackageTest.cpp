// The Debian package as a user gets it: scripts/package builds it from the build folder (reusing
// what is built), its contents and metadata are checked with Debian's own tools, and it is
// unpacked into a scratch root from which the unprivileged user nobody runs the programs, a
// search among them in a namespace lab.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TovikVersion.h"
#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik::test {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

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

TEST(PackageTest, BuildsValidInstallsAndRunsAsAPlainUser) {
  ScratchRoot scratch;
  const std::string buildDir = std::filesystem::path(TOVIK_BIN_DIR).parent_path().string();
  const auto built = OnHost({"env", "TOVIK_BUILD_DIR=" + buildDir,
                             TOVIK_SOURCE_DIR "/scripts/package", scratch.Path() + "/out"});
  ASSERT_EQ(built.status, 0) << built.output;
  const std::string deb = LastLine(built.output);
  ASSERT_TRUE(Has(deb, "/tovik_" TOVIK_VERSION "_")) << built.output;

  {
    SCOPED_TRACE("contents");
    const auto list = OnHost({"dpkg-deb", "--contents", deb});
    ASSERT_EQ(list.status, 0) << list.output;
    for (const char* file :
         {"./usr/bin/tovik", "./usr/bin/tovik-cli", "./usr/bin/tovik-sim",
          "./usr/share/man/man1/tovik.1.gz", "./usr/share/man/man1/tovik-cli.1.gz",
          "./usr/share/man/man1/tovik-sim.1.gz", "./usr/share/applications/org.tovik.Tovik.desktop",
          "./usr/share/metainfo/org.tovik.Tovik.metainfo.xml",
          "./usr/share/icons/hicolor/scalable/apps/org.tovik.Tovik.svg",
          "./usr/share/icons/hicolor/16x16/apps/org.tovik.Tovik.png",
          "./usr/share/icons/hicolor/256x256/apps/org.tovik.Tovik.png",
          "./usr/share/bash-completion/completions/tovik-cli", "./usr/share/doc/tovik/copyright"}) {
      EXPECT_TRUE(Has(list.output, std::string(file) + "\n")) << file << "\n" << list.output;
    }
    const auto depends = OnHost({"dpkg-deb", "--field", deb, "Depends"});
    // Found from the programs by dpkg-shlibdeps, not written by hand.
    for (const char* library : {"libc6", "libqt6core6", "libqt6widgets6"}) {
      EXPECT_TRUE(Has(depends.output, library)) << library << "\n" << depends.output;
    }
    // The serial device is the program's own, on termios.
    EXPECT_FALSE(Has(depends.output, "libqt6serialport6")) << depends.output;
  }

  const std::string root = scratch.Path() + "/root";
  ASSERT_EQ(OnHost({"dpkg-deb", "--extract", deb, root}).status, 0);
  {
    SCOPED_TRACE("metadata and lintian");
    const auto desktop =
        OnHost({"desktop-file-validate", root + "/usr/share/applications/org.tovik.Tovik.desktop"});
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_FALSE(Has(desktop.output, "error")) << desktop.output;
    const auto metainfo = OnHost({"appstreamcli", "validate", "--no-net",
                                  root + "/usr/share/metainfo/org.tovik.Tovik.metainfo.xml"});
    EXPECT_EQ(metainfo.status, 0) << metainfo.output;
    const auto lintian = OnHost({"lintian", "--fail-on", "error", deb});
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    EXPECT_FALSE(Has(lintian.output, "\nE: ") || lintian.output.rfind("E: ", 0) == 0)
        << lintian.output;
  }
  {
    SCOPED_TRACE("completion");
    const auto completion =
        OnHost({"bash", "-c",
                "source /usr/share/bash-completion/bash_completion; source \"$1\"; "
                "try_complete() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; "
                "COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _tovik_cli; echo \"${COMPREPLY[*]}\"; }; "
                "try_complete tovik-cli wr; try_complete tovik-cli write --mo; try_complete "
                "tovik-cli read --baud 1152",
                "-", root + "/usr/share/bash-completion/completions/tovik-cli"});
    EXPECT_EQ(completion.output, "write\n--model --module-ip\n115200\n");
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
