#pragma once
// A file the program reads whole (CFG.ini, a plan): opened only when it is a regular file, without
// waiting on it, and read within a bound. A FIFO, a device or a folder under the name would
// otherwise block the program for good or feed it without end. Qt-free.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Texts.h"

namespace tovik {

struct FileRead {
  enum class Outcome { Read, Missing, NotRegular, TooLarge, Failed };
  Outcome outcome = Outcome::Read;
  std::string bytes;        // the whole file, when read
  std::uintmax_t size = 0;  // the size found, when too large
  int error = 0;            // the system's error number, when the open or the read failed
  Message why;              // what the name holds instead of a regular file ("a pipe, not a file")
};

// Reads the file at `utf8` whole. It is opened without blocking and only after it was seen to be a
// regular file, and seen so again on the open descriptor (the name may change in between). More
// than `maxBytes` bytes is TooLarge, and no more than that is ever read.
FileRead ReadRegularFile(const std::string& utf8, std::uintmax_t maxBytes);

}  // namespace tovik
