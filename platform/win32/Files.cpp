/*
 * Windows versions of the POSIX file calls the core makes: each converts its UTF-8 path to UTF-16
 * through Wide and calls the C runtime's wide function, or MoveFileExW, mapping failures onto
 * errno. It also supplies inet_aton with the grammar declared in SystemCalls.h.
 */
#include "platform/Posix.h"

#include <windows.h>
#include <cerrno>
#include <cstdlib>

#include <cctype>
#include <string>

#include "platform/win32/Wide.h"

int inet_aton(const char* text, in_addr* out) {
  std::uint32_t parts[4] = {};
  int count = 0;
  const char* p = text;
  for (;;) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
    char* end = nullptr;
    errno = 0;
    // Base 0 lets strtoul read decimal, octal after a leading 0, or hexadecimal after 0x.
    const unsigned long value = std::strtoul(p, &end, 0);
    if (errno == ERANGE || value > 0xFFFFFFFFul) return 0;
    parts[count++] = static_cast<std::uint32_t>(value);
    p = end;
    if (*p != '.') break;
    // A dot after the fourth number rejects the text before parts could overflow.
    if (count == 4) return 0;
    ++p;
  }
  // Trailing white space ends the address; any other character rejects it.
  if (*p != 0 && !std::isspace(static_cast<unsigned char>(*p))) return 0;
  std::uint32_t host = 0;
  const std::uint32_t last = parts[count - 1];
  // The last number fills the bytes the earlier ones leave: "10.1" has count 2, so last may reach
  // 0xFFFFFF, and host becomes 0x0A000001.
  const std::uint32_t lastMax = count == 1 ? 0xFFFFFFFFu : (0xFFFFFFFFu >> (8 * (count - 1)));
  if (last > lastMax) return 0;
  for (int i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return 0;
    host |= parts[i] << (24 - 8 * i);
  }
  host |= last;
  if (out) out->s_addr = htonl(host);
  return 1;
}

namespace tovik {

std::filesystem::path FilePath(const std::string& utf8) {
  return std::filesystem::path(Wide(utf8));
}

int OpenFile(const std::string& utf8, int flags, int mode) {
  return _wopen(Wide(utf8).c_str(), flags, mode);
}

int StatFile(const std::string& utf8, struct stat* st) {
  struct _stat64 wide {};
  // The 64-bit stat reaches large files; only mode, size and mtime are copied, and every other
  // field stays zero.
  if (_wstat64(Wide(utf8).c_str(), &wide) != 0) return -1;
  *st = {};
  st->st_mode = wide.st_mode;
  st->st_size = static_cast<decltype(st->st_size)>(wide.st_size);
  st->st_mtime = static_cast<decltype(st->st_mtime)>(wide.st_mtime);
  return 0;
}

int RemoveFile(const std::string& utf8) {
  return _wunlink(Wide(utf8).c_str());
}

int MakeFolder(const std::string& utf8, int) {
  return _wmkdir(Wide(utf8).c_str());
}

int RenameOver(const char* from, const char* to) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const DWORD error = GetLastError();
  // Every other Win32 error is reported as EACCES.
  errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
  return -1;
}

int CutFile(int fd, long long size) {
  const errno_t error = _chsize_s(fd, size);
  if (error == 0) return 0;
  errno = error;
  return -1;
}

int MakePipe(int fds[2]) {
  // A 4096-byte pipe buffer in binary mode, so no byte is translated.
  return _pipe(fds, 4096, _O_BINARY);
}

bool KeepsModeBits() {
  return false;
}

}  // namespace tovik
