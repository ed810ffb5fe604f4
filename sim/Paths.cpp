#include "Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tovik::sim {

namespace {

// As the kernel allows.
constexpr int kMaxLinkHops = 40;
// A device or FIFO that takes no more bytes for this long gets the rest of the dump no more: the
// simulator must keep answering its modules.
constexpr int kInPlaceWaitMs = 2000;

std::string ErrnoText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// Writes all of `bytes`, waiting (at most kInPlaceWaitMs in all) when `fd` is full.
std::string WriteAll(int fd, std::string_view bytes, const std::string& name) {
  long long end = MonotonicMs() + kInPlaceWaitMs;
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return ErrnoText("cannot write " + name);
    long long left = end - MonotonicMs();
    pollfd p{fd, POLLOUT, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      return name + " took no more bytes (" + std::to_string(bytes.size()) + " left unwritten)";
    }
  }
  return {};
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

std::string WriteInPlace(const std::string& target, std::string_view bytes) {
  // Without O_NONBLOCK, opening a FIFO that nobody reads would stop the simulator for good.
  int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::string hint = errno == ENXIO ? " (a FIFO that nobody reads?)" : "";
    return ErrnoText("cannot open " + target) + hint;
  }
  std::string error = WriteAll(fd, bytes, target);
  close(fd);
  return error;
}

std::string WriteBesideAndRename(const std::string& target, std::string_view bytes,
                                 const struct stat* old) {
  // A fresh name of our own: an existing file of that name is never truncated or followed.
  std::string temp = target + ".tmp-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoText("cannot create a file beside " + target);
  if (old) {
    fchmod(fd, old->st_mode & 07777);
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only root may give a file away; the file is then ours, which is all we can do.
    }
  } else {
    fchmod(fd, 0666 & ~CurrentUmask());
  }
  std::string error = WriteAll(fd, bytes, temp);
  if (close(fd) != 0 && error.empty()) error = ErrnoText("cannot write " + temp);
  if (error.empty() && rename(temp.c_str(), target.c_str()) != 0) {
    error = ErrnoText("cannot rename " + temp + " to " + target);
  }
  if (!error.empty()) unlink(temp.c_str());
  return error;
}

}  // namespace

std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!IsLink(path)) return path;
    std::error_code ec;
    std::string to = std::filesystem::read_symlink(path, ec).string();
    if (ec || to.empty()) return path;
    if (to[0] != '/') {
      size_t slash = path.rfind('/');
      to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    }
    path = std::move(to);
  }
  throw std::runtime_error("too many levels of symbolic links at " + path);
}

std::string WriteWhole(const std::string& path, std::string_view bytes) {
  std::string target;
  try {
    target = FollowLinks(path);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  struct stat st {};
  bool exists = lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return WriteInPlace(target, bytes);
  return WriteBesideAndRename(target, bytes, exists ? &st : nullptr);
}

void CheckLinkPlace(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    throw std::invalid_argument("--serial-link: " + path +
                                " exists and is not a symbolic link; it is left as it is (give a "
                                "path that is free or holds an older link)");
  }
}

void MakeLink(const std::string& path, const std::string& target) {
  CheckLinkPlace(path);
  if (IsLink(path) && unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw std::runtime_error(ErrnoText("cannot replace the old link " + path));
  }
  // Fails with EEXIST when something took the place meanwhile: that is then left alone too.
  if (symlink(target.c_str(), path.c_str()) != 0) {
    throw std::runtime_error(ErrnoText("cannot link " + path + " to " + target));
  }
}

bool RemoveLinkIfTo(const std::string& path, const std::string& target) {
  if (!IsLink(path)) return false;
  std::error_code ec;
  auto to = std::filesystem::read_symlink(path, ec);
  if (ec || to.string() != target) return false;
  return unlink(path.c_str()) == 0;
}

int OpenForAppend(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC, 0666);
}

}  // namespace tovik::sim
