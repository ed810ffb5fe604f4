#pragma once
// A profile (INI) file in the style the Windows profile functions keep: "[section]" headers,
// "key=value" lines, ";" comments. Everything here works on the file's bytes (CP936); callers
// convert text at this boundary.
//
// Reading accepts LF or CRLF endings (stray CRs before the LF or at the end of the file are no part
// of a line), blanks around keys, values and section names, and skips a UTF-8 byte-order mark at
// the start; sections and keys are matched without regard to ASCII case (the second byte of a
// double-byte character is never folded). Writing one key changes only that key's line, or adds
// the line after the last key of its section (the section is added at the end when missing); every
// other byte of the file is kept, except that an open last line is ended (a lone CR gets its LF) so
// that the new line can follow. Lines the program writes end with CRLF.
//
// Each write replaces the file in one step: the new content goes to a temporary file in the same
// folder, which is then renamed over the old one, so a crash or a full disk never leaves a
// truncated file behind: the file on disk is either the old one or the new one.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovik {

// A read or write the file system refused (or a value the file cannot hold). Names the file.
class IniFileError : public std::runtime_error {
 public:
  IniFileError(std::string path, std::string reason);
  const std::string& Path() const { return path_; }
  // What went wrong, usually the system's own text for the error.
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// One section's keys as the file held them when it was read: a command that takes many keys reads
// and parses the file once.
class IniSection {
 public:
  // The value under `key` (the first line that gives it); nullopt when the key is missing.
  std::optional<std::string> Find(std::string_view key) const;

 private:
  friend class IniFile;
  struct Span {
    std::size_t at = 0, size = 0;
  };
  std::string content_;
  std::vector<std::pair<Span, Span>> keys_;  // name and value, as places in content_
};

class IniFile {
 public:
  // No settings file comes near this size; a larger file is refused before it is read, so that a
  // wrong file (a log, a disk image) costs neither minutes nor the machine's memory.
  static constexpr std::uintmax_t kMaxBytes = 1u << 20;

  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // The value under `key` in `section`; nullopt when the file, the section or the key is missing.
  // Throws IniFileError when the file exists but cannot be read.
  std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;
  // Every key of `section`, read in one go (empty when the file or the section is missing).
  // Throws IniFileError as ReadString does.
  IniSection ReadSection(const std::string& section) const;

  // Stores `value` under `key` in `section`, creating the file or the section when needed. Throws
  // IniFileError when the file system refuses (the file then stays as it was) or when the value
  // holds a line break, which would split the line and add keys nobody wrote.
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) const;

 private:
  // The whole file; nullopt when it does not exist. Throws IniFileError for a name that holds no
  // regular file (a pipe would block the reader for good) and for a file over kMaxBytes.
  std::optional<std::string> Load() const;
  void Replace(const std::string& content) const;

  std::string path_;
};

}  // namespace tovik
