#pragma once
// What any POSIX system shares of the host facts: where CFG.ini lives (beside the program or in the
// XDG configuration folder) and the single-instance guard on an flock'ed lock file.

#include <string>

#include "platform/System.h"

namespace tovik {

// Where CFG.ini lives for a program in `exeFolder` (trailing "/"): that folder when the program is
// not installed and this process may write into it (a copy run from a USB stick or a build folder
// keeps its file beside it); otherwise $XDG_CONFIG_HOME/tovik/ ($HOME/.config/tovik/ when that is
// unset or not absolute), created with its missing parents, whoever runs it (root too). Returned
// with a trailing "/".
std::string ConfigFolderFor(const std::string& exeFolder);

// Whether `exeFolder` (trailing "/") is an installed program's: a system bin folder, a folder
// under /opt, or the bin folder of an install under any other prefix.
bool InstalledProgramFolder(const std::string& exeFolder);

// The single-instance guard: holds an flock on a lock file named after `mutexName` for as long as
// the object lives (the kernel drops it when the process ends, also after a crash).
class SingleInstanceLock : public SingleInstance {
 public:
  explicit SingleInstanceLock(const std::string& mutexName);
  ~SingleInstanceLock() override;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
  // False when another process holds the lock already (the mutex "already existed").
  bool Acquired() const override { return acquired_; }

 private:
  int fd_ = -1;
  bool acquired_ = false;
};

}  // namespace tovik
