/*
 * Works out why a serial device cannot be used and returns the reason as a Message the operator
 * can read. SerialOpenProblem opens the device the way the serial device would and maps a failed
 * open's errno to a cause. When the open succeeds, it checks in turn whether the device is a
 * terminal, whether another descriptor holds an flock or exclusive mode on it, and whether a live
 * process holds a lock file in one of the SerialLockFolders. The probe's descriptor is closed
 * before returning, which also drops any flock the probe took, so asking leaves the device as it
 * was.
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

// Falls back to the number as text when the system knows no group for it.
std::string GroupName(gid_t gid) {
  if (const group* entry = getgrgid(gid)) return entry->gr_name;
  return std::to_string(gid);
}

std::string UserName(uid_t uid) {
  if (const passwd* entry = getpwuid(uid)) return entry->pw_name;
  return std::to_string(uid);
}

// Keeps only the permission bits as three octal digits: a character device with mode 020660 gives
// "660".
std::string Mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode & 0777));
  return text;
}

// Names the owner, the group, the mode and the running user, so the message can say what to
// change; when stat fails only the generic permission message is left.
Message PermissionProblem(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) return Message("serial.problem.permission");
  const std::string group = GroupName(info.st_gid);
  const std::string user = UserName(info.st_uid);
  const std::string mode = Mode(info.st_mode);
  const std::string me = UserName(::getuid());
  // Read and write both granted to the group means joining the group would open the device;
  // otherwise only the owner can.
  if ((info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
    return Message("serial.problem.join_group",
                   {{"user", user}, {"group", group}, {"mode", mode}, {"me", me}});
  }
  return Message("serial.problem.owner_only",
                 {{"user", user}, {"group", group}, {"mode", mode}, {"me", me}});
}

// Reads a lock file in the layout the serial device writes: the pid, then the program name. A file
// without a positive pid, or whose process is gone, is passed over; an empty Message means no live
// holder was found.
Message LockHolder(const std::string& device) {
  const std::string name = device.substr(device.rfind('/') + 1);
  for (const char* folder : SerialLockFolders()) {
    std::ifstream lock(std::string(folder) + "/LCK.." + name);
    long pid = 0;
    std::string program;
    if (!(lock >> pid) || pid <= 0) continue;
    lock >> program;
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
      if (program.empty()) return Message("serial.problem.process", {{"pid", std::to_string(pid)}});
      return Message("serial.problem.process_named",
                     {{"pid", std::to_string(pid)}, {"program", program}});
    }
  }
  return {};
}

// With no known holder, the message speaks of another program in general.
Message Busy(const Message& holder) {
  return Message("serial.problem.busy",
                 {{"holder", holder.Empty() ? Message("serial.problem.another_program") : holder}});
}

}  // namespace

// The error_code overload keeps a failing check from throwing; such a device then counts as
// absent.
bool SerialDeviceExists(const std::string& device) {
  std::error_code error;
  return std::filesystem::exists(device, error);
}

// This order is the search order both for reading lock files here and for taking one in
// TakeLockFile.
std::span<const char* const> SerialLockFolders() {
  static constexpr const char* kFolders[] = {"/var/lock",       "/etc/locks", "/var/spool/locks",
                                             "/var/spool/uucp", "/tmp",       "/var/lib/lockdev"};
  return kFolders;
}

Message SerialOpenProblem(const std::string& device) {
  // Non-blocking, so the probe cannot wait on the line, and without taking the device as
  // controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    switch (error) {
      case ENOENT:
      case ENODEV:
      case ENXIO:
        return Message("serial.problem.no_device");
      case EACCES:
      case EPERM:
        return PermissionProblem(device);
      case EBUSY:
        return Busy(LockHolder(device));
      default:
        return Message::Literal(std::strerror(error));
    }
  }
  // Stays empty when every probe passes.
  Message problem;
  int exclusive = 0;
  if (!::isatty(fd)) {
    problem = Message("serial.problem.not_serial");
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
             (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)) {
    // Reports busy even when no lock file names a holder.
    problem = Busy(LockHolder(device));
  } else if (auto holder = LockHolder(device); !holder.Empty()) {
    problem = Busy(holder);
  }
  ::close(fd);
  return problem;
}

}  // namespace tovik
