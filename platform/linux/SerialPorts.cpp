#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/TermiosSerialDevice.h"

// The serial ports a Linux PC lists: the ttys of /sys/class/tty with a driver behind them.

namespace tovik {

namespace {

std::string BaseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// A legacy 8250 port is listed by the kernel whether or not a UART sits at its address.
bool Real8250(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  const bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return real;
}

std::string LinkTarget(const std::string& path) {
  char target[512];
  const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::vector<std::string> ListSerialPorts() {
  std::vector<std::string> ports;
  DIR* folder = ::opendir("/sys/class/tty");
  if (!folder) return ports;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string driver = LinkTarget("/sys/class/tty/" + name + "/device/driver");
    if (driver.empty()) continue;  // a virtual terminal, a pseudo-terminal: no device behind it
    const std::string device = "/dev/" + name;
    if (BaseName(driver) == "serial8250" && !Real8250(device)) continue;
    ports.push_back(device);
  }
  ::closedir(folder);
  std::sort(ports.begin(), ports.end());
  return ports;
}

}  // namespace tovik
