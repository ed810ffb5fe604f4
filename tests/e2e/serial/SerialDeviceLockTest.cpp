// The program's serial device holds its line the way serial programs agree to: a lock file
// LCK..NAME with its process id while open (another device, another program, is refused), none
// after closing, and a lock left by a process that is gone does not keep the line from anyone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/SerialAccess.h"
#include "platform/posix/TermiosSerialDevice.h"

namespace tovik {
namespace {

// A pseudo-terminal whose far end the test keeps open.
class Pty {
 public:
  Pty() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    path_ = ptsname(master_);
  }
  ~Pty() { close(master_); }
  const std::string& Path() const { return path_; }

 private:
  int master_;
  std::string path_;
};

// The lock file of `device` in whichever folder holds one; empty when none does.
std::string LockFileOf(const std::string& device) {
  const std::string name = "LCK.." + device.substr(device.rfind('/') + 1);
  for (const char* folder : SerialLockFolders()) {
    const std::string path = std::string(folder) + "/" + name;
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

// The first lock folder this process may write in, as the device picks it.
std::string WritableLockFolder() {
  for (const char* folder : SerialLockFolders()) {
    if (access(folder, W_OK) == 0) return folder;
  }
  return {};
}

TEST(SerialDeviceLockTest, HeldWhileOpenFreedOnCloseStaleLockReplaced) {
  Pty pty;
  SerialSettings settings;
  settings.port = pty.Path();
  ASSERT_FALSE(WritableLockFolder().empty()) << "no lock folder to write in";

  {
    TermiosSerialDevice device;
    device.Open(settings);
    const std::string lock = LockFileOf(pty.Path());
    ASSERT_FALSE(lock.empty()) << "no lock file while open";
    long pid = 0;
    std::ifstream(lock) >> pid;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    const std::string problem = TextIn(Language::English, SerialOpenProblem(pty.Path()));
    EXPECT_NE(problem.find("busy"), std::string::npos) << problem;

    TermiosSerialDevice second;
    EXPECT_THROW(second.Open(settings), std::runtime_error) << "one line, one holder";
    EXPECT_EQ(LockFileOf(pty.Path()), lock) << "a refused open leaves the holder's lock";
    device.Close();
    EXPECT_EQ(LockFileOf(pty.Path()), "") << "closing removes the lock";
  }

  // A lock whose process has ended: the open goes ahead and takes the lock over.
  const std::string stale =
      WritableLockFolder() + "/LCK.." + pty.Path().substr(pty.Path().rfind('/') + 1);
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  std::ofstream(stale) << gone << "\nended\n";
  TermiosSerialDevice device;
  EXPECT_NO_THROW(device.Open(settings));
  long pid = 0;
  std::ifstream(stale) >> pid;
  EXPECT_EQ(pid, static_cast<long>(getpid()));
  device.Close();
  EXPECT_FALSE(std::filesystem::exists(stale));
}

}  // namespace
}  // namespace tovik
