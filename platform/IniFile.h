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

#include <optional>
#include <stdexcept>
#include <string>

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

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // The value under `key` in `section`; nullopt when the file, the section or the key is missing.
  // Throws IniFileError when the file exists but cannot be read.
  std::optional<std::string> ReadString(const std::string& section, const std::string& key) const;

  // Stores `value` under `key` in `section`, creating the file or the section when needed. Throws
  // IniFileError when the file system refuses (the file then stays as it was) or when the value
  // holds a line break, which would split the line and add keys nobody wrote.
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) const;

 private:
  // The whole file; nullopt when it does not exist.
  std::optional<std::string> Load() const;
  void Replace(const std::string& content) const;

  std::string path_;
};

}  // namespace tovik
