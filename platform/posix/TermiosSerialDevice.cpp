/*
 * Drives a serial line through termios on a descriptor of its own. Open opens the device
 * non-blocking and refuses anything that is not a terminal. It then takes an flock, a lock file
 * and exclusive mode, and Configure turns the SerialSettings into raw line options through
 * SetLineOptions; any failure along the way releases the locks and closes the descriptor. Write
 * retries briefly while the output queue is full, Read returns at once with what has arrived, and
 * Gone combines a refused read with the descriptor's hang-up state. Close releases everything Open
 * took.
 */
#include "platform/posix/TermiosSerialDevice.h"

#include "platform/SerialAccess.h"
#include "platform/Texts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tovik {

namespace {

// The device path comes first, so every error message names the line it concerns.
std::runtime_error Failure(const std::string& device, const std::string& why) {
  return std::runtime_error(device + ": " + why);
}

// A failure the operator reads, in the language chosen for this process.
std::runtime_error Failure(const std::string& device, const Message& why) {
  return Failure(device, Text(why));
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

std::string BaseName(const std::string& device) {
  return device.substr(device.rfind('/') + 1);
}

// A pid of zero or less is never alive, which also covers a lock file whose number could not be
// read.
bool Alive(long pid) {
  return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Takes LCK..NAME in the first folder where one can be made. Returns its path (empty when no
// folder lets us write: the lock is a courtesy among programs, not a condition for opening). Throws
// when a live process holds one.
std::string TakeLockFile(const std::string& device) {
  // The name uses the last path component: "/dev/ttyS0" gives LCK..ttyS0.
  const std::string name = "LCK.." + BaseName(device);
  for (const char* folder : SerialLockFolders()) {
    const std::string path = std::string(folder) + "/" + name;
    // A second attempt follows only the removal of a stale file, so each folder is tried at most
    // twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
      // O_EXCL makes creating the file the test itself: of two programs racing for it, only one
      // succeeds.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        // The pid, then the program name, each on its own line: the layout LockHolder in
        // SerialAccess reads back.
        const std::string text =
            std::to_string(::getpid()) + "\n" + program_invocation_short_name + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        // A short write would leave a file others could misread, so it is removed and the next
        // folder is tried.
        if (written) return path;
        ::unlink(path.c_str());
        break;
      }
      if (errno != EEXIST) break;  // not a folder we may write in: try the next
      long pid = 0;
      // An unreadable or empty file leaves pid at 0, so it counts as stale and is removed.
      std::ifstream(path) >> pid;
      if (Alive(pid)) {
        throw Failure(device, Message("serial.failure.locked",
                                      {{"pid", std::to_string(pid)}, {"path", path}}));
      }
      ::unlink(path.c_str());  // left by a program that ended without removing it
    }
  }
  return {};
}

// Covers only rates that have a termios constant; any other rate, such as 14400, gives B0, which
// SetLineOptions rejects.
speed_t Speed(int baudRate) {
  switch (baudRate) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 500000:
      return B500000;
    case 576000:
      return B576000;
    case 921600:
      return B921600;
    case 1000000:
      return B1000000;
    case 1152000:
      return B1152000;
    case 1500000:
      return B1500000;
    case 2000000:
      return B2000000;
    case 2500000:
      return B2500000;
    case 3000000:
      return B3000000;
    case 3500000:
      return B3500000;
    case 4000000:
      return B4000000;
    default:
      return B0;
  }
}

// Any value other than 5, 6 or 7 selects eight data bits.
tcflag_t DataBitsFlag(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Starts from the line's current attributes, so every flag handled here is cleared before being
// set; otherwise parity or flow control from an earlier Apply would remain.
void SetLineOptions(termios& tio, const SerialSettings& settings, const std::string& device) {
  const speed_t speed = Speed(settings.baudRate);
  // B0 means hang up in termios, never a usable rate, so here it marks an unsupported rate.
  if (speed == B0) {
    throw Failure(device,
                  Message("serial.failure.baud", {{"rate", std::to_string(settings.baudRate)}}));
  }
  ::cfmakeraw(&tio);
  // CLOCAL ignores the modem status lines; CREAD enables the receiver.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  tio.c_cflag |= DataBitsFlag(settings.dataBits);
  switch (settings.stopBits) {
    case StopBits::One:
      break;
    case StopBits::Two:
      tio.c_cflag |= CSTOPB;
      break;
    // termios offers only one or two stop bits.
    case StopBits::OnePointFive:
      throw Failure(device, Message("serial.failure.stop_bits"));
  }
  switch (settings.parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      tio.c_cflag |= PARENB;
      break;
    // CMSPAR fixes the parity bit: with PARODD it is always one (mark), without it always zero
    // (space).
    case Parity::Mark:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
  }
  switch (settings.flowControl) {
    case FlowControl::None:
      break;
    case FlowControl::Hardware:
      tio.c_cflag |= CRTSCTS;
      break;
    case FlowControl::Software:
      tio.c_iflag |= IXON | IXOFF;
      break;
  }
  // With both at zero, a read returns at once with whatever has arrived, possibly nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
}

}  // namespace

TermiosSerialDevice::~TermiosSerialDevice() {
  Close();
}

// Any line already open is closed first, so a reopen never leaks its descriptor or lock file.
void TermiosSerialDevice::Open(const SerialSettings& settings) {
  Close();
  readRefused_ = false;
  const std::string& device = settings.port;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // errno is read at once, before any other call can change it.
  if (fd < 0) throw Failure(device, ErrnoText(errno));
  try {
    if (!::isatty(fd)) throw Failure(device, Message("serial.problem.not_serial"));
    // flock is advisory: it stops only programs that also take it, such as the probe in
    // SerialOpenProblem.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      throw Failure(device, Message("serial.failure.held"));
    }
    // Taken only after the flock succeeds; an empty path means no folder allowed a lock file, and
    // Close then removes nothing.
    lockPath_ = TakeLockFile(device);
    ::ioctl(fd, TIOCEXCL);
    // fd_ and device_ are set before Configure because Configure reads them.
    fd_ = fd;
    device_ = device;
    Configure(settings);
  } catch (...) {
    // Releases what was taken before the failure, and resets fd_ so IsOpen reports false.
    if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
    lockPath_.clear();
    fd_ = -1;
    ::close(fd);
    throw;
  }
  // A pseudo-terminal has no modem lines: refusing to switch them off is no reason to fail.
  int lines = TIOCM_DTR;
  // Under hardware flow control the driver drives RTS, so it is left alone.
  if (settings.flowControl != FlowControl::Hardware) lines |= TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIC, &lines);
  ::tcflush(fd_, TCIOFLUSH);
}

// Leaving exclusive mode and closing the descriptor, which drops the flock, come before the lock
// file is removed.
void TermiosSerialDevice::Close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  if (!lockPath_.empty()) ::unlink(lockPath_.c_str());
  lockPath_.clear();
}

// Does nothing on a closed device instead of throwing.
void TermiosSerialDevice::Apply(const SerialSettings& settings) {
  if (fd_ < 0) return;
  Configure(settings);
}

void TermiosSerialDevice::Configure(const SerialSettings& settings) {
  termios tio{};
  // tcgetattr supplies the fields that SetLineOptions leaves untouched.
  if (::tcgetattr(fd_, &tio) != 0) throw Failure(device_, ErrnoText(errno));
  SetLineOptions(tio, settings, device_);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) throw Failure(device_, ErrnoText(errno));
}

// Returns the number of bytes actually queued, which can be fewer than asked when the line stays
// full.
std::size_t TermiosSerialDevice::Write(std::string_view bytes) {
  if (fd_ < 0) throw std::runtime_error("serial port not open");
  std::size_t sent = 0;
  // A full output queue drains at the line's rate: wait for it a little, never for ever.
  for (int waits = 0; sent < bytes.size() && waits < 100;) {
    const ssize_t n = ::write(fd_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd watch{fd_, POLLOUT, 0};
      ::poll(&watch, 1, 10);
      ++waits;
    } else {
      throw std::runtime_error(device_ + ": " + ErrnoText(errno));
    }
  }
  return sent;
}

std::string TermiosSerialDevice::Read(std::size_t max) {
  // A zero max returns early with the same empty string that means nothing has arrived.
  if (fd_ < 0 || max == 0) return {};
  std::string data(max, '\0');
  ssize_t n;
  do {
    n = ::read(fd_, data.data(), max);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    // A device that is gone refuses the read (EIO on a hung-up line); nothing to read is no error.
    if (n < 0 && errno != EAGAIN) readRefused_ = true;
    return {};
  }
  // Trims the buffer to the bytes actually read.
  data.resize(static_cast<std::size_t>(n));
  return data;
}

bool TermiosSerialDevice::Gone() {
  if (fd_ < 0) return false;
  // What has arrived before the line went away is still an answer: only an empty device is gone.
  int pending = 0;
  if (::ioctl(fd_, FIONREAD, &pending) == 0 && pending > 0) return false;
  // A refused read counts only now that no byte is left waiting.
  if (readRefused_) return true;
  pollfd watch{fd_, POLLIN, 0};
  // A zero timeout makes this a check, never a wait; no event means the line is still there.
  if (::poll(&watch, 1, 0) <= 0) return false;
  return (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::vector<std::string> TermiosSerialDevice::AvailablePorts() {
  return ListSerialPorts();
}

// Returns an empty string when the system lists no port, otherwise the first of the sorted list.
std::string TermiosSerialDevice::FirstPort() {
  const auto ports = AvailablePorts();
  return ports.empty() ? std::string() : ports.front();
}

}  // namespace tovik
