#pragma once
// The write journal: a record on disk of what every write did to every module, that survives the
// program (a kill -9, a power cut, a closed terminal). One JSON object per line, appended; each
// line is written, flushed and synced before the next frame goes out, so after a crash the file
// says what each module had before, which set commands went out and which the module answered,
// what it held afterwards and how its write ended. A production bench keeps it as its record of
// which module got which address and name, and when. Qt-free.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/Params.h"
#include "platform/Texts.h"

namespace tovik {

// Text as a JSON string, quotes included. Bytes that are not UTF-8 are written as "\\xHH" text, so
// the line stays valid JSON whatever a module sent.
std::string JsonString(std::string_view text);

// A module's values as the journal keeps them: a JSON object of field name to text, the fields
// read only.
std::string JournalValues(const ModuleValues& values);

// One line of the journal: the event and its fields, in the order added.
class JournalLine {
 public:
  explicit JournalLine(std::string_view event);
  JournalLine& Text(std::string_view key, std::string_view value);
  JournalLine& Number(std::string_view key, long long value);
  // `json` must be JSON already (an object or array built with JsonString).
  JournalLine& Raw(std::string_view key, std::string_view json);
  const std::string& Body() const { return body_; }

 private:
  std::string body_;
};

class Journal {
 public:
  // A journal larger than this is moved aside (FILE.1, the older ones to .2 ... .kKeep) when a
  // write opens it, so that one run's lines stay in one file.
  static constexpr std::uintmax_t kRotateBytes = 8u << 20;
  static constexpr int kKeep = 4;

  Journal() = default;
  virtual ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // $XDG_STATE_HOME/tovik/journal.jsonl, or ~/.local/state/tovik/journal.jsonl when that is unset
  // or not absolute; empty when neither can be told.
  static std::string DefaultPath();

  // Opens `path` for appending (its folder made, mode 0700, when it is the default one), rotating
  // it first when it is large. A last line left torn (a full disk, a crash) is ended by the next
  // line's write, so that it stands on a line of its own. False with the reason in `error`.
  bool Open(const std::string& path, bool makeFolder, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Appends the line with the time and this run's id in front, and syncs it to the disk before it
  // returns. False when it could not be written whole and synced: what of it reached the file is
  // cut off again (a reader never finds half a line of this run), and from then on every line is
  // refused, so that nothing is done that the record would miss. Why is in Failure().
  bool Write(const JournalLine& line);
  bool Failed() const { return failed_; }
  const Message& Failure() const { return failure_; }

 protected:
  // Writes `text` at the end and syncs it; false with errno set when either fails, the file cut
  // back to where it ended before. A test puts a full disk here, or in WriteSome.
  virtual bool Append(std::string_view text);
  // One write(2) of `bytes` at the end: how many went, or -1 with errno set. The one place bytes
  // reach the disk.
  virtual long WriteSome(std::string_view bytes);

 private:
  void Rotate();
  bool EndsTorn() const;

  int fd_ = -1;
  std::string path_;
  std::string run_;
  bool failed_ = false;
  bool torn_ = false;  // the file ends mid-line: the next line begins with a break
  Message failure_;
};

}  // namespace tovik
