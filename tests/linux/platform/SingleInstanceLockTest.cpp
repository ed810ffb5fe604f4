// The single-instance lock file: in a folder only this user can enter, never through a symbolic
// link that someone planted where the lock would be.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/PosixHost.h"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// Sets or unsets XDG_RUNTIME_DIR for one test and puts the old value back.
class RuntimeDirEnv {
 public:
  explicit RuntimeDirEnv(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    value ? setenv("XDG_RUNTIME_DIR", value->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  }
  ~RuntimeDirEnv() {
    old_ ? setenv("XDG_RUNTIME_DIR", old_->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::optional<std::string> old_;
};

struct Scratch {
  Scratch() {
    char tmpl[] = "/tmp/tovik-lock-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

TEST(SingleInstanceLock, APlantedLinkIsNeverFollowed) {
  Scratch scratch;
  const std::string name = "tovik-lock-test-" + std::to_string(getpid());
  const std::string victim = scratch.path + "/victim";

  {
    SCOPED_TRACE("a link in $XDG_RUNTIME_DIR");
    RuntimeDirEnv env(scratch.path);
    fs::create_symlink(victim, scratch.path + "/" + name + ".lock");
    SingleInstanceLock lock(name);
    EXPECT_TRUE(lock.Acquired()) << "no guard beats refusing to run";
    EXPECT_FALSE(fs::exists(victim)) << "a file was created through the link";
  }
  {
    SCOPED_TRACE("a link where a shared /tmp would hold the lock");
    RuntimeDirEnv env(std::nullopt);
    const std::string shared = "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
    fs::create_symlink(victim, shared);
    {
      SingleInstanceLock first(name);
      SingleInstanceLock second(name);
      EXPECT_TRUE(first.Acquired());
      EXPECT_FALSE(second.Acquired()) << "the lock still guards";
    }
    EXPECT_FALSE(fs::exists(victim)) << "a file was created through the link";
    fs::remove(shared);
    // The lock lives in a folder of this user's that nobody else may enter.
    const std::string folder = "/tmp/tovik-" + std::to_string(getuid());
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);
    fs::remove(folder + "/" + name + ".lock");
  }
}

}  // namespace
}  // namespace tovik
