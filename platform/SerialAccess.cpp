/*
 * Explains why a serial device cannot be opened. SerialOpenProblem opens it read-write,
 * non-blocking and not as a controlling terminal, and maps a failed open's errno to a message.
 * After a successful open it checks that the device is a terminal and whether another program
 * holds it through flock, the exclusive-mode flag or a live LCK.. file in one of
 * SerialLockFolders. Permission messages name the owner, group and mode and suggest a usermod
 * command. An empty result means nothing was found in the way.
 */
#include "platform/SerialAccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tovik {

namespace {

// Falls back to the numeric id when the system has no entry for it.
std::string GroupName(gid_t gid) {
  if (const group* entry = getgrgid(gid)) return entry->gr_name;
  return std::to_string(gid);
}

std::string UserName(uid_t uid) {
  if (const passwd* entry = getpwuid(uid)) return entry->pw_name;
  return std::to_string(uid);
}

// Only the nine permission bits are shown: st_mode 0100660 gives "660".
std::string Mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

std::string PermissionProblem(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) return "permission denied";
  const std::string group = GroupName(info.st_gid);
  const std::string owner = UserName(info.st_uid) + ":" + group + ", mode " + Mode(info.st_mode);
  const std::string me = UserName(::getuid());
  // When the group may both read and write, joining it is enough; otherwise only the owner can
  // open the device.
  if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
    return "permission denied (it belongs to " + owner + "). Serial ports are for the members of " +
           "the group " + group + ": run 'sudo usermod -aG " + group + " " + me +
           "' and log in again";
  }
  return "permission denied (it belongs to " + owner + ", so only " + UserName(info.st_uid) +
         " may open it). Serial ports are usually given to the group dialout (mode 660); then " +
         "run 'sudo usermod -aG dialout " + me + "' and log in again";
}

std::string LockHolder(const std::string& device) {
  // "/dev/ttyUSB0" gives "ttyUSB0"; a name with no slash is used whole, because rfind's npos plus
  // 1 wraps to 0.
  const std::string name = device.substr(device.rfind('/') + 1);
  for (const char* folder : SerialLockFolders()) {
    std::ifstream lock(std::string(folder) + "/LCK.." + name);
    long pid = 0;
    std::string program;
    // A lock file holds a pid and optionally a program name; a missing file or a pid that is not
    // positive moves on to the next folder.
    if (!(lock >> pid) || pid <= 0) continue;
    lock >> program;
    // Signal 0 only probes the process: EPERM means it exists under another user, so stale locks
    // of dead processes are ignored.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
      return "process " + std::to_string(pid) + (program.empty() ? "" : " (" + program + ")");
    }
  }
  return {};
}

std::string Busy(const std::string& holder) {
  return "busy: " + (holder.empty() ? std::string("another program") : holder) +
         " holds it; end that program or choose another port";
}

}  // namespace

bool SerialDeviceExists(const std::string& device) {
  std::error_code error;
  return std::filesystem::exists(device, error);
}

std::span<const char* const> SerialLockFolders() {
  static constexpr const char* kFolders[] = {"/var/lock",       "/etc/locks", "/var/spool/locks",
                                             "/var/spool/uucp", "/tmp",       "/var/lib/lockdev"};
  return kFolders;
}

std::string SerialOpenProblem(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    switch (error) {
      case ENOENT:
      case ENODEV:
      case ENXIO:
        return "no such device (is it plugged in?)";
      case EACCES:
      case EPERM:
        return PermissionProblem(device);
      case EBUSY:
        return Busy(LockHolder(device));
      default:
        // Any other error is reported in the system's own words.
        return std::strerror(error);
    }
  }
  std::string problem;
  int exclusive = 0;
  if (!::isatty(fd)) {
    problem = "not a serial port";
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
             (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)) {
    problem = Busy(LockHolder(device));
  } else if (auto holder = LockHolder(device); !holder.empty()) {
    problem = Busy(holder);
  }
  ::close(fd);
  return problem;
}

}  // namespace tovik
