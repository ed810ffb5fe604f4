#include "batch/Journal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Escape.h"
#include "platform/Folders.h"
#include "platform/Posix.h"
#include "platform/Texts.h"
#include "protocol/Catalogue.h"

namespace tovik {

namespace {

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count()));
  return text;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char hex[8];
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      json += hex;
      ++i;
    } else if (const std::size_t n = Utf8SequenceLength(text.substr(i))) {
      json.append(text.substr(i, n));
      i += n;
    } else {
      std::snprintf(hex, sizeof hex, "\\\\x%02X", c);
      json += hex;
      ++i;
    }
  }
  return json + "\"";
}

JournalLine::JournalLine(std::string_view event) : body_("\"event\":" + JsonString(event)) {}

JournalLine& JournalLine::Text(std::string_view key, std::string_view value) {
  return Raw(key, JsonString(value));
}

JournalLine& JournalLine::Number(std::string_view key, long long value) {
  return Raw(key, std::to_string(value));
}

JournalLine& JournalLine::Raw(std::string_view key, std::string_view json) {
  body_ += "," + JsonString(key) + ":";
  body_.append(json);
  return *this;
}

std::string JournalValues(const ModuleValues& values) {
  const ModuleParams text = Format(values);
  std::string json;
  for (const auto& row : Catalogue()) {
    if (!values[static_cast<std::size_t>(row.id)]) continue;
    json += (json.empty() ? "{" : ",") + JsonString(row.jsonKey) + ":" + JsonString(text[row.id]);
  }
  return json.empty() ? "{}" : json + "}";
}

Journal::~Journal() {
  if (fd_ >= 0) close(fd_);
}

std::string Journal::DefaultPath() {
  return UserStateFile("journal.jsonl");
}

void Journal::Rotate() {
  struct stat st {};
  if (StatFile(path_, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) <= kRotateBytes) {
    return;
  }
  for (int i = kKeep - 1; i >= 1; --i) {
    RenameOver((path_ + "." + std::to_string(i)).c_str(),
               (path_ + "." + std::to_string(i + 1)).c_str());
  }
  RenameOver(path_.c_str(), (path_ + ".1").c_str());
}

bool Journal::Open(const std::string& path, bool makeFolder, std::string& error) {
  path_ = path;
  int folderError = 0;
  if (makeFolder) {
    // Each missing folder of the default place, private to the user.
    for (std::size_t slash = 1; slash < path.size(); ++slash) {
      if (!IsFolderSeparator(path[slash])) continue;
      if (MakeFolder(path.substr(0, slash), 0700) != 0 && errno != EEXIST && folderError == 0) {
        folderError = errno;
      }
    }
  }
  Rotate();
  fd_ = OpenFile(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A folder that could not be made says why (permission denied, a read-only file system); the
    // open after it would only say that the folder is missing.
    error = std::strerror(errno == ENOENT && folderError != 0 ? folderError : errno);
    return false;
  }
  torn_ = EndsTorn();
  run_ = std::to_string(getpid()) + "@" + UtcNow();
  return true;
}

// A regular file that does not end with a line break ends with a fragment: the next line starts
// with a break, so the fragment stays one bad line and the next line is whole. Nothing else (a
// device, a FIFO) is read.
bool Journal::EndsTorn() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  const int fd = OpenFile(path_, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  char last = '\n';
  const bool torn = lseek(fd, -1, SEEK_END) >= 0 && read(fd, &last, 1) == 1 && last != '\n';
  close(fd);
  return torn;
}

long Journal::WriteSome(std::string_view bytes) {
  return static_cast<long>(write(fd_, bytes.data(), bytes.size()));
}

bool Journal::Append(std::string_view text) {
  struct stat st {};
  const bool sized = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  // One write per line: O_APPEND keeps a line whole beside another program's lines.
  std::string_view left = text;
  while (!left.empty()) {
    const long n = WriteSome(left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (left.empty() && fdatasync(fd_) == 0) return true;
  // A full disk took part of the line: what went is cut off, so that the file ends where it did
  // and no reader finds a torn line of this run. The reason stays that of the write.
  const int why = errno ? errno : ENOSPC;
  if (sized) CutFile(fd_, static_cast<long long>(st.st_size));
  errno = why;
  return false;
}

bool Journal::Write(const JournalLine& line) {
  if (fd_ < 0) return true;
  if (failed_) return false;
  const std::string text = std::string(torn_ ? "\n" : "") + "{\"time\":" + JsonString(UtcNow()) +
                           ",\"run\":" + JsonString(run_) + "," + line.Body() + "}\n";
  errno = 0;
  if (Append(text)) {
    torn_ = false;
    return true;
  }
  failed_ = true;
  failure_ = Message("cli.journal.cannot_write",
                     {{"path", path_}, {"why", std::strerror(errno ? errno : EIO)}});
  return false;
}

}  // namespace tovik
