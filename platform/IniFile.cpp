#include "platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Posix.h"
#include "platform/Texts.h"

namespace tovik {

IniFileError::IniFileError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A UTF-8 byte-order mark some editors put at the start of a file; it belongs to no line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A CP936 lead byte: the byte after it belongs to the same character and may look like ASCII
// ('[', ']', letters), so it is never taken as one.
bool IsLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    if (IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
    } else {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
      ++i;
    }
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Position of the first ']' that is a character of its own, or npos.
std::size_t FindClosingBracket(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(s[i]))) {
      ++i;
    } else if (s[i] == ']') {
      return i;
    }
  }
  return std::string_view::npos;
}

enum class LineKind { Other, Section, Key };

struct Line {
  std::size_t begin = 0;  // first byte
  std::size_t end = 0;    // end of the text, before CR LF or LF
  std::size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // a key's value, trimmed
};

Line ParseLine(std::string_view content, std::size_t begin) {
  Line line;
  line.begin = begin;
  std::size_t newline = content.find('\n', begin);
  line.next = newline == std::string_view::npos ? content.size() : newline + 1;
  line.end = newline == std::string_view::npos ? content.size() : newline;
  // CR LF ends a line; a stray CR before it (or at the very end of the file) is no part of the
  // text either, so a value never reads back with a CR in it.
  while (line.end > begin && content[line.end - 1] == '\r') --line.end;

  std::string_view text = Trim(content.substr(begin, line.end - begin));
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    line.kind = LineKind::Section;
    line.name = Trim(inner.substr(0, FindClosingBracket(inner)));
    return line;
  }
  // '=' (0x3D) is never the second byte of a CP936 character, so the first one ends the key.
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return line;
  std::string_view key = Trim(text.substr(0, equals));
  if (key.empty()) return line;
  line.kind = LineKind::Key;
  line.name = key;
  line.value = Trim(text.substr(equals + 1));
  return line;
}

std::vector<Line> ParseLines(std::string_view content) {
  std::vector<Line> lines;
  const std::size_t first = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  for (std::size_t at = first; at < content.size();) {
    lines.push_back(ParseLine(content, at));
    at = lines.back().next;
  }
  return lines;
}

// Where a section's lines lie: its header, and the lines up to the next header.
struct SectionSpan {
  std::size_t header = 0;
  std::size_t end = 0;  // index of the next header, or lines.size()
};

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, name)) continue;
    SectionSpan span{i, i + 1};
    while (span.end < lines.size() && lines[span.end].kind != LineKind::Section) ++span.end;
    return span;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span,
                                   std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) return i;
  }
  return std::nullopt;
}

// Ends the content's last line, if it is open, so that a line can follow. A last line that ends
// in a lone CR only gets its LF: another CR before the CR LF would become part of that line's
// value when the file is read back by a reader that ends lines at LF.
void EndLastLine(std::string& s) {
  if (s.empty() || s.back() == '\n') return;
  if (s.back() == '\r') {
    s += '\n';
  } else {
    s += kLineBreak;
  }
}

std::string SystemReason(int error) {
  return std::strerror(error);
}

// The content with the key's line set: replaced where the key stands (keeping the file's spelling
// of the key), else added after the section's last key, else added with a new section at the end.
std::string WithKey(const std::string& content, const std::string& section, const std::string& key,
                    const std::string& value) {
  const std::vector<Line> lines = ParseLines(content);
  const auto span = FindSection(lines, section);
  if (!span) {
    std::string result = content;
    if (result != kByteOrderMark) EndLastLine(result);
    result += "[" + section + "]";
    result += kLineBreak;
    result += key + "=" + value;
    result += kLineBreak;
    return result;
  }
  if (const auto at = FindKey(lines, *span, key)) {
    const Line& line = lines[*at];
    std::string result = content.substr(0, line.begin);
    result += std::string(line.name) + "=" + value;
    result += kLineBreak;
    result += content.substr(line.next);
    return result;
  }
  std::size_t after = span->header;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (lines[i].kind == LineKind::Key) after = i;
  }
  const std::size_t insertAt = lines[after].next;
  std::string result = content.substr(0, insertAt);
  EndLastLine(result);
  result += key + "=" + value;
  result += kLineBreak;
  result += content.substr(insertAt);
  return result;
}

// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now and reports the result (a delayed write error may only show here).
  int Close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a write really replaces: a link's target, so that the link itself stays.
std::string ResolvedTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing for the caller.
void SyncFolder(const std::string& folder) {
  int fd = OpenFile(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> IniFile::Load() const {
  FileRead file = ReadRegularFile(path_, kMaxBytes);
  switch (file.outcome) {
    case FileRead::Outcome::Read:
      return std::move(file.bytes);
    case FileRead::Outcome::Missing:
      // No file there (or a folder part that is no folder): every key is missing.
      return std::nullopt;
    case FileRead::Outcome::NotRegular:
      throw IniFileError(path_, Text(file.why));
    case FileRead::Outcome::TooLarge:
      throw IniFileError(path_, Text("config.too_large", {{"size", std::to_string(file.size)},
                                                          {"max", std::to_string(kMaxBytes)}}));
    case FileRead::Outcome::Failed:
      break;
  }
  throw IniFileError(path_, SystemReason(file.error));
}

std::optional<std::string> IniSection::Find(std::string_view key) const {
  const std::string_view text = content_;
  for (const auto& [name, value] : keys_) {
    if (SameName(text.substr(name.at, name.size), key))
      return content_.substr(value.at, value.size);
  }
  return std::nullopt;
}

IniSection IniFile::ReadSection(const std::string& section) const {
  IniSection result;
  auto content = Load();
  if (!content) return result;
  result.content_ = std::move(*content);
  const std::string_view text = result.content_;
  // Line by line, keeping only the section's keys: a file of many lines costs no more memory than
  // its keys.
  bool inside = false;
  const std::size_t first = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  for (std::size_t at = first; at < text.size();) {
    const Line line = ParseLine(text, at);
    at = line.next;
    if (line.kind == LineKind::Section) {
      // The first section of the name is the one read, as ReadString and WriteString find it.
      if (inside) break;
      inside = SameName(line.name, section);
    } else if (inside && line.kind == LineKind::Key) {
      const auto span = [text](std::string_view part) {
        return IniSection::Span{static_cast<std::size_t>(part.data() - text.data()), part.size()};
      };
      result.keys_.emplace_back(span(line.name), span(line.value));
    }
  }
  return result;
}

std::optional<std::string> IniFile::ReadString(const std::string& section,
                                               const std::string& key) const {
  return ReadSection(section).Find(key);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) const {
  if (value.find_first_of("\r\n") != std::string::npos) {
    throw IniFileError(path_, Text("config.line_break", {{"key", key}}));
  }
  // An existing file that cannot be read is refused, not overwritten: its content would be lost.
  Replace(WithKey(Load().value_or(std::string{}), section, key, value));
}

void IniFile::Replace(const std::string& content) const {
  const std::string target = ResolvedTarget(path_);
  struct stat old {};
  const bool existed = StatFile(target, &old) == 0;

  // O_EXCL keeps us off any file that happens to carry the name; the kernel applies the umask to a
  // new file's mode, and a replaced file keeps its own.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = OpenFile(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw IniFileError(path_, SystemReason(errno));

  Descriptor file(fd);
  const auto fail = [&](int error) {
    RemoveFile(temporary);
    throw IniFileError(path_, SystemReason(error));
  };
  if (existed && fchmod(file.Get(), old.st_mode & 07777) != 0) fail(errno);
  if (!WriteAll(file.Get(), content)) fail(errno);
  if (fsync(file.Get()) != 0) fail(errno);
  if (file.Close() != 0) fail(errno);
  if (RenameOver(temporary.c_str(), target.c_str()) != 0) fail(errno);
  SyncFolder(FolderOf(target));
}

}  // namespace tovik
