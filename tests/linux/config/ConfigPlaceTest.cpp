// Where CFG.ini goes: beside the program where its user may write that folder, else in the user's
// configuration folder. Each case saves and restores through the File menu in a child process
// that runs with the rights of the unprivileged user nobody, as a user of an installed program
// does (the tests themselves run as root, who may write anywhere).

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/posix/PosixHost.h"
#include "support/FormFixture.h"
#include "unit/config/Scratch.h"

namespace tovik {
namespace {

using test::Entries;
using test::ReadBytes;
using test::ScratchFolder;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The test's host with the real rule for the configuration folder.
struct PlaceHost : FakeHost {
  std::string ConfigFolder() override { return ConfigFolderFor(exeFolder); }
};

// Runs `body` in a child process as nobody (no supplementary groups) and returns its exit status;
// the child ends with _exit, so nothing of the test's own state is torn down twice.
int RunAsNobody(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(90);
    }
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Place {
  const char* name;
  bool programFolderIsTheUsers;  // else root's, mode 0555
  const char* xdgConfigHome;     // relative to the scratch folder; nullptr: unset
  const char* expected;          // where CFG.ini must land, relative to the scratch folder
  bool installed = false;        // the program's folder is that of an install (share/doc/tovik)
};

class ConfigPlaceTest : public FormFixture, public ::testing::WithParamInterface<Place> {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
    std::filesystem::create_directories(Program());
    std::filesystem::create_directories(Home());
    ASSERT_EQ(::chown(Home().c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod(Home().c_str(), 0700), 0);
    if (GetParam().programFolderIsTheUsers) {
      ASSERT_EQ(::chown(Program().c_str(), kNobody, kNogroup), 0);
    } else {
      ASSERT_EQ(::chmod(Program().c_str(), 0555), 0);
    }
    if (GetParam().installed) {
      std::filesystem::create_directories(root.Path() + "usr/share/doc/tovik");
      std::ofstream(root.Path() + "usr/share/doc/tovik/copyright") << "Files: *\n";
    }
    placeHost.exeFolder = Program();
  }
  std::string Program() const { return root.Path() + "usr/bin/"; }
  std::string Home() const { return root.Path() + "home/"; }

  // In the child: save, change two fields, restore; 0 when the saved values came back unasked.
  int SaveAndRestore() {
    ::setenv("HOME", Home().c_str(), 1);
    if (GetParam().xdgConfigHome) {
      const std::string xdg = GetParam().xdgConfigHome;
      ::setenv("XDG_CONFIG_HOME", (xdg.front() == '/' ? root.Path() + xdg.substr(1) : xdg).c_str(),
               1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    SetHost(&placeHost);
    form->Edt_IP->SetText("198.18.7.7");
    form->Cmb_Baud->SetItemIndex(12);
    loop.Dispatch([this] { form->N11->Click(); });
    if (!dialogs.boxes.empty()) return 1;
    form->Edt_IP->SetText("0.0.0.0");
    form->Cmb_Baud->SetItemIndex(0);
    loop.Dispatch([this] { form->N10->Click(); });
    if (!dialogs.boxes.empty()) return 2;
    return form->Edt_IP->Text() == "198.18.7.7" && form->Cmb_Baud->ItemIndex() == 12 ? 0 : 3;
  }

  ScratchFolder root;
  PlaceHost placeHost;
};

TEST_P(ConfigPlaceTest, NobodySavesAndRestoresFromTheSamePlace) {
  ASSERT_EQ(RunAsNobody([this] { return SaveAndRestore(); }), 0)
      << "1: the save showed a box, 2: the restore did, 3: the values did not come back";
  const std::string expected = root.Path() + GetParam().expected;
  struct stat file {};
  ASSERT_EQ(::stat(expected.c_str(), &file), 0) << expected;
  EXPECT_EQ(file.st_uid, kNobody);
  EXPECT_NE(ReadBytes(expected).find("IP=198.18.7.7\r\n"), std::string::npos);
  if (!GetParam().programFolderIsTheUsers || GetParam().installed) {
    EXPECT_TRUE(Entries(Program()).empty()) << "nothing beside a program the user cannot change";
  }
}

INSTANTIATE_TEST_SUITE_P(Places, ConfigPlaceTest,
                         ::testing::Values(Place{"ReadOnlyProgramFolderGoesToDotConfig", false,
                                                 nullptr, "home/.config/tovik/CFG.ini"},
                                           Place{"ReadOnlyProgramFolderGoesToXdgConfigHome", false,
                                                 "/home/xdg", "home/xdg/tovik/CFG.ini"},
                                           Place{"RelativeXdgConfigHomeIsIgnored", false,
                                                 "relative/cfg", "home/.config/tovik/CFG.ini"},
                                           Place{"WritableProgramFolderKeepsItBesideTheProgram",
                                                 true, nullptr, "usr/bin/CFG.ini"},
                                           Place{"InstalledProgramUsesDotConfigWhereItMayWrite",
                                                 true, nullptr, "home/.config/tovik/CFG.ini",
                                                 true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFolderFor, MadeFoldersAreTheUsersAlone) {
  ScratchFolder root;
  ScratchFolder program;
  program.MakeReadOnly();
  ::setenv("XDG_CONFIG_HOME", (root.Path() + "a/b").c_str(), 1);
  EXPECT_EQ(ConfigFolderFor(program.Path()), root.Path() + "a/b/tovik/");
  ::unsetenv("XDG_CONFIG_HOME");
  for (const char* made : {"a", "a/b", "a/b/tovik"}) {
    struct stat folder {};
    ASSERT_EQ(::stat((root.Path() + made).c_str(), &folder), 0) << made;
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << made;
  }
}

// Root may write /usr/bin; a CFG.ini there would belong to no package.
TEST(ConfigFolderFor, AnInstalledProgramKeepsItInTheUsersFolderWhoeverRunsIt) {
  ScratchFolder root;
  ::setenv("XDG_CONFIG_HOME", (root.Path() + "xdg").c_str(), 1);
  for (const char* installed : {"/usr/bin/", "/usr/local/bin/", "/opt/tovik/bin/"}) {
    EXPECT_TRUE(InstalledProgramFolder(installed)) << installed;
    EXPECT_EQ(ConfigFolderFor(installed), root.Path() + "xdg/tovik/") << installed;
  }
  ::unsetenv("XDG_CONFIG_HOME");
  for (const char* own : {"/usr/src/tovik/build/bin/", "/media/stick/", "/home/op/tovik/"}) {
    EXPECT_FALSE(InstalledProgramFolder(own)) << own;
  }
}

}  // namespace
}  // namespace tovik
