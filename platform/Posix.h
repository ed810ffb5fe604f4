#pragma once
// The few POSIX calls the core makes outside the platform files, on a POSIX system as they are
// and on Windows (MinGW's C runtime) made to behave the same: files opened in binary mode, a rename
// that replaces its target, time conversions that are thread-safe, and the dotted addresses of
// inet_aton.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>

// The system's own headers for these calls, and on Windows their stand-ins: SystemCalls.h of the
// build's implementation folder (platform/posix, platform/win32).
#include "SystemCalls.h"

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

// Cuts the open file `fd` back to `size` bytes. 0 on success, else -1 with errno set.
int CutFile(int fd, long long size);

// A pipe: the read end in fds[0], the write end in fds[1]. 0 on success, else -1 with errno set.
int MakePipe(int fds[2]);

// Whether the system keeps the POSIX mode bits of files and folders (Windows keeps only read-only).
bool KeepsModeBits();

}  // namespace tovik
