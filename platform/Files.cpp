#include "platform/Files.h"

#include <cerrno>

#include "platform/Posix.h"

namespace tovik {

namespace {

// What stands under a name that is no regular file, in the user's words.
Message KindOf(unsigned mode) {
  if (S_ISDIR(mode)) return Message("file.folder");
  if (S_ISCHR(mode)) return Message("file.device");
#ifdef S_ISBLK
  if (S_ISBLK(mode)) return Message("file.device");
#endif
  if (S_ISFIFO(mode)) return Message("file.pipe");
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return Message("file.socket");
#endif
  return Message("file.not_regular");
}

FileRead Failure(FileRead::Outcome outcome, int error) {
  FileRead r;
  r.outcome = outcome;
  r.error = error;
  return r;
}

FileRead NotRegular(unsigned mode) {
  FileRead r;
  r.outcome = FileRead::Outcome::NotRegular;
  r.why = KindOf(mode);
  return r;
}

bool Missing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

}  // namespace

FileRead ReadRegularFile(const std::string& utf8, std::uintmax_t maxBytes) {
  // A look before the open: opening a serial device may already change its lines.
  struct stat before {};
  if (StatFile(utf8, &before) != 0) {
    const int error = errno;
    return Failure(Missing(error) ? FileRead::Outcome::Missing : FileRead::Outcome::Failed, error);
  }
  if (!S_ISREG(before.st_mode)) return NotRegular(before.st_mode);
  const int fd = OpenFile(utf8, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return Failure(Missing(error) ? FileRead::Outcome::Missing : FileRead::Outcome::Failed, error);
  }
  FileRead r;
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    r = Failure(FileRead::Outcome::Failed, errno);
  } else if (!S_ISREG(opened.st_mode)) {
    r = NotRegular(opened.st_mode);
  } else if (opened.st_size > 0 && static_cast<std::uintmax_t>(opened.st_size) > maxBytes) {
    r.outcome = FileRead::Outcome::TooLarge;
    r.size = static_cast<std::uintmax_t>(opened.st_size);
  } else {
    // Read with the bound as well: the file may grow between the look and the read.
    char buffer[65536];
    for (;;) {
      const auto n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r = Failure(FileRead::Outcome::Failed, errno);
        break;
      }
      if (n == 0) break;
      r.bytes.append(buffer, static_cast<std::size_t>(n));
      if (r.bytes.size() > maxBytes) {
        r.outcome = FileRead::Outcome::TooLarge;
        r.size = r.bytes.size();
        r.bytes.clear();
        break;
      }
    }
  }
  ::close(fd);
  return r;
}

}  // namespace tovik
