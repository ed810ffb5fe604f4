/*
 * Thin POSIX wrappers for file calls that take UTF-8 paths: the bytes go to the kernel as they
 * are, and each call's result is returned unchanged, which is -1 with errno set on failure.
 */
#include "platform/Posix.h"

#include <cerrno>
#include <cstdlib>

namespace tovik {

std::filesystem::path FilePath(const std::string& utf8) {
  return std::filesystem::path(utf8);
}

int OpenFile(const std::string& utf8, int flags, int mode) {
  return ::open(utf8.c_str(), flags, mode);
}

int StatFile(const std::string& utf8, struct stat* st) {
  return ::stat(utf8.c_str(), st);
}

int RemoveFile(const std::string& utf8) {
  return ::unlink(utf8.c_str());
}

int MakeFolder(const std::string& utf8, int mode) {
  return ::mkdir(utf8.c_str(), static_cast<mode_t>(mode));
}

// On POSIX, std::rename replaces an existing target.
int RenameOver(const char* from, const char* to) {
  return std::rename(from, to);
}

int CutFile(int fd, long long size) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}

int MakePipe(int fds[2]) {
  return ::pipe(fds);
}

// POSIX files carry permission bits, so this always answers true.
bool KeepsModeBits() {
  return true;
}

}  // namespace tovik
