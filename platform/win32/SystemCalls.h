#pragma once
// The POSIX calls the core makes (platform/Posix.h), on Windows: MinGW's C runtime made to behave
// as a POSIX system's.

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
// No open of a file waits on Windows' C runtime; a pipe or a device is refused by its type.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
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
