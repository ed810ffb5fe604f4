#include "platform/posix/PosixHost.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace tovik {

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

// The user's configuration folder by the XDG base directory rules, without a trailing "/".
std::string UserConfigHome() {
  // A relative $XDG_CONFIG_HOME is to be ignored: it would put the file wherever the program
  // happened to be started.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  return HomeFolder() + "/.config";
}

// mkdir -p; folders it makes are the user's alone, as ~/.config is. Failures are left to the
// write that follows, which names the file it could not write.
void MakeFolders(const std::string& folder) {
  for (std::string::size_type slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(folder.c_str(), 0700);
}

}  // namespace

bool InstalledProgramFolder(const std::string& exeFolder) {
  for (const char* system :
       {"/usr/bin/", "/usr/local/bin/", "/usr/sbin/", "/usr/local/sbin/", "/bin/", "/sbin/"}) {
    if (exeFolder == system) return true;
  }
  if (exeFolder.rfind("/opt/", 0) == 0) return true;
  // An install under any other prefix leaves its copyright file in share/doc beside bin.
  std::error_code ignored;
  return std::filesystem::exists(exeFolder + "../share/doc/tovik/copyright", ignored);
}

std::string ConfigFolderFor(const std::string& exeFolder) {
  // An installed program's folder is the system's even where root may write it: a CFG.ini there
  // would belong to no package and outlive the program's removal. access() asks with the real
  // user's rights and also says no on a read-only mount.
  if (!InstalledProgramFolder(exeFolder) && ::access(exeFolder.c_str(), W_OK | X_OK) == 0) {
    return exeFolder;
  }
  const std::string folder = UserConfigHome() + "/tovik";
  MakeFolders(folder);
  return folder + "/";
}

namespace {

// A folder only this user can enter: $XDG_RUNTIME_DIR (private and cleared at logout), else
// /tmp/tovik-<uid>, made with mode 0700. /tmp is shared: anyone may plant a file or a symbolic link
// there under a name we would use, so the folder is taken only when it is a real directory (not a
// link) that this user owns and nobody else may enter. Empty when there is none.
std::string PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return runtime;
  const std::string folder = "/tmp/tovik-" + std::to_string(getuid());
  mkdir(folder.c_str(), 0700);  // it may exist already; checked below either way
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 0077) != 0) {
    return {};
  }
  return folder;
}

// Opens (or creates) the lock file without following a symbolic link at its place, and only when
// it is a regular file: a link planted there could otherwise make us create or lock any file.
int OpenLockFile(const std::string& mutexName) {
  const std::string folder = PrivateRuntimeFolder();
  if (folder.empty()) return -1;
  const std::string path = folder + "/" + mutexName + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const std::string& mutexName) {
  fd_ = OpenLockFile(mutexName);
  if (fd_ < 0) {
    // Without a lock file there is no guard; running unguarded beats refusing to run at all.
    acquired_ = true;
    return;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    acquired_ = true;
  } else {
    acquired_ = errno != EWOULDBLOCK;
    close(fd_);
    fd_ = -1;
  }
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace tovik
