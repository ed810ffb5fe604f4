#pragma once
// The few POSIX calls the core makes outside the platform files, on Linux as they are and on
// Windows (MinGW's C runtime) made to behave the same: files opened in binary mode, a rename that
// replaces its target, time conversions that are thread-safe, and the dotted addresses of
// inet_aton.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <cstdlib>

// windows.h (through winsock2.h) would rename the application's MessageBox to MessageBoxW in this
// file alone.
#undef MessageBox

// Every open of ours asks for O_CLOEXEC; on Windows the same flag keeps the descriptor from child
// processes and opens in binary mode, so no byte of CFG.ini or a journal is translated.
#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) false
#endif
#ifndef PATH_MAX
#define PATH_MAX 260
#endif

inline int fsync(int fd) {
  return _commit(fd);
}
inline int fdatasync(int fd) {
  return _commit(fd);
}
// Windows has no mode bits beyond read-only, which a replaced file keeps by its own attributes.
inline int fchmod(int, int) {
  return 0;
}
inline int lstat(const char* path, struct stat* st) {
  return stat(path, st);
}
inline char* realpath(const char* path, char* resolved) {
  return _fullpath(resolved, path, PATH_MAX);
}
inline int mkdir(const char* path, int) {
  return _mkdir(path);
}
inline struct tm* gmtime_r(const time_t* t, struct tm* out) {
  return gmtime_s(out, t) == 0 ? out : nullptr;
}
inline struct tm* localtime_r(const time_t* t, struct tm* out) {
  return localtime_s(out, t) == 0 ? out : nullptr;
}
// inet_aton's grammar (also that of Windows' inet_addr): one to four numbers, each decimal, octal
// (leading 0) or hexadecimal (0x), the last filling the remaining bytes; white space ends it.
int inet_aton(const char* text, in_addr* out);
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

namespace tovik {

// File names are UTF-8 inside the program. These hand them to the system's file calls, which on
// Windows take UTF-16 (the narrow calls would read the bytes in the ANSI code page and miss the
// folders of a user whose name is written in Chinese).
std::filesystem::path FilePath(const std::string& utf8);
int OpenFile(const std::string& utf8, int flags, int mode = 0);
int StatFile(const std::string& utf8, struct stat* st);
int RemoveFile(const std::string& utf8);
int MakeFolder(const std::string& utf8, int mode);

// Renames `from` to `to`, replacing `to` when it exists (as POSIX rename does; Windows' C runtime
// would refuse). 0 on success, else -1 with errno set.
int RenameOver(const char* from, const char* to);

}  // namespace tovik
