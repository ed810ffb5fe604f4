/*
 * Runs tovik-sim through NetnsProcess, with --log and --dump pointed into the object's own
 * temporary folder, and reads back its log and JSON dump. Every log query reads and parses the
 * whole log file again, so it sees all that has been written so far; WaitForLine and WaitForLines
 * repeat that every 5 ms. Dump notes the highest dump seq already logged, sends SIGUSR1, waits for
 * a higher one and only then parses the file. Log lines and JSON strings both go through
 * ReadQuoted and SimUnescape, and a small recursive reader turns the dump into Json values.
 */
#include "support/SimProcess.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/TextFiles.h"

#ifndef TOVIK_BIN_DIR
#define TOVIK_BIN_DIR "."
#endif

namespace tovik::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(5);

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Reads a quoted string starting at s[pos] == '"'; leaves pos after the closing quote.
std::string ReadQuoted(std::string_view s, size_t& pos) {
  size_t start = ++pos;
  while (pos < s.size() && s[pos] != '"') pos += s[pos] == '\\' ? 2 : 1;
  std::string out = SimUnescape(s.substr(start, pos - start));
  if (pos < s.size()) ++pos;
  return out;
}

// A small JSON reader for the simulator's dump: objects, arrays, strings, numbers, literals.
struct Json {
  // Strings hold their unescaped text; any bare word other than "null", true and false included,
  // is kNumber, with its raw text in text.
  enum class Kind { kNull, kString, kNumber, kArray, kObject } kind = Kind::kNull;
  std::string text;
  std::vector<Json> items;
  // A struct of our own, not std::pair: a pair holding the Json being defined asks, through
  // its conditional explicit, whether Json is default-constructible before Json is complete,
  // which clang refuses (the sanitizer build compiles this with clang).
  struct Field;
  std::vector<Field> members;

  const Json* Member(const std::string& key) const;
};
struct Json::Field {
  std::string key;
  Json value;
};
// A linear search that returns the first match when a key appears twice.
const Json* Json::Member(const std::string& key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return &v;
  }
  return nullptr;
}

class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}
  // Recursive descent that leaves pos_ just past the value; the caller never checks what follows
  // the top-level value.
  Json Value() {
    Skip();
    if (pos_ >= s_.size()) Fail();
    Json v;
    char c = s_[pos_];
    if (c == '{') {
      v.kind = Json::Kind::kObject;
      ++pos_;
      // Peek skips whitespace first, so "{ }" is read as an empty object too.
      if (Peek() == '}') return ++pos_, v;
      for (;;) {
        Skip();
        if (Peek() != '"') Fail();
        std::string key = ReadQuoted(s_, pos_);
        Skip();
        if (Peek() != ':') Fail();
        ++pos_;
        v.members.push_back({key, Value()});
        Skip();
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        if (Peek() == '}') return ++pos_, v;
        Fail();
      }
    }
    if (c == '[') {
      v.kind = Json::Kind::kArray;
      ++pos_;
      if (Peek() == ']') return ++pos_, v;
      for (;;) {
        v.items.push_back(Value());
        Skip();
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        if (Peek() == ']') return ++pos_, v;
        Fail();
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::kString;
      v.text = ReadQuoted(s_, pos_);
      return v;
    }
    // A bare value ends at a delimiter or at whitespace, so "42," reads "42".
    size_t start = pos_;
    while (pos_ < s_.size() &&
           std::string_view(",]} \n\r\t").find(s_[pos_]) == std::string_view::npos) {
      ++pos_;
    }
    if (start == pos_) Fail();
    v.text = std::string(s_.substr(start, pos_ - start));
    v.kind = v.text == "null" ? Json::Kind::kNull : Json::Kind::kNumber;
    return v;
  }

 private:
  char Peek() {
    Skip();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  [[noreturn]] void Fail() {
    throw std::runtime_error("bad simulator dump near byte " + std::to_string(pos_));
  }
  std::string_view s_;
  size_t pos_ = 0;
};

std::string Text(const Json* v) {
  return v ? v->text : std::string();
}

}  // namespace

std::string SimUnescape(std::string_view e) {
  std::string out;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i] != '\\' || i + 1 >= e.size()) {
      out += e[i];
      continue;
    }
    char c = e[++i];
    switch (c) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'x':
        out += static_cast<char>(std::stoi(std::string(e.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      case 'u':
        AppendUtf8(out,
                   static_cast<unsigned>(std::stoi(std::string(e.substr(i + 1, 4)), nullptr, 16)));
        i += 4;
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<SimLogLine> ParseSimLogLine(const std::string& line) {
  SimLogLine l;
  l.raw = line;
  std::istringstream head(line);
  if (!(head >> l.ms >> l.event >> l.channel)) return std::nullopt;
  // When the line ends right after the channel, tellg returns -1, which as a size_t skips the
  // loop.
  size_t pos = static_cast<size_t>(head.tellg());
  std::string_view s(line);
  while (pos < s.size()) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos >= s.size()) break;
    if (s[pos] == '"') {
      l.bytes = ReadQuoted(s, pos);
      continue;
    }
    size_t end = pos;
    while (end < s.size() && s[end] != ' ' && s[end] != '=') ++end;
    std::string key(s.substr(pos, end - pos));
    pos = end;
    std::string value;
    if (pos < s.size() && s[pos] == '=') {
      ++pos;
      if (pos < s.size() && s[pos] == '"') {
        value = ReadQuoted(s, pos);
      } else {
        size_t vend = s.find(' ', pos);
        if (vend == std::string_view::npos) vend = s.size();
        value = std::string(s.substr(pos, vend - pos));
        pos = vend;
      }
    }
    // A bare word maps to ""; when a key appears twice, the last value wins.
    l.fields[key] = value;
  }
  return l;
}

// A member that is missing reads as "", so a missing index gives 0 from atoi, not -1; each param
// takes only its text, so a nested object reads as "".
std::vector<SimModuleState> ParseSimDump(std::string_view json) {
  Json root = JsonReader(json).Value();
  const Json* modules = root.Member("modules");
  if (!modules) throw std::runtime_error("simulator dump without modules");
  std::vector<SimModuleState> out;
  for (const Json& m : modules->items) {
    SimModuleState st;
    st.index = std::atoi(Text(m.Member("index")).c_str());
    st.channel = Text(m.Member("channel"));
    st.ip = Text(m.Member("ip"));
    st.path = Text(m.Member("path"));
    st.address = Text(m.Member("address"));
    st.nameHex = Text(m.Member("name_hex"));
    if (const Json* params = m.Member("params")) {
      for (const auto& [k, v] : params->members) st.params[k] = v.text;
    }
    out.push_back(std::move(st));
  }
  return out;
}

std::string SimProcess::BinaryPath() {
  return std::string(TOVIK_BIN_DIR) + "/tovik-sim";
}

SimProcess::SimProcess(const std::string& ns, std::vector<std::string> args,
                       std::chrono::milliseconds readyTimeout) {
  char tmpl[] = "/tmp/tovik-sim-XXXXXX";
  if (!mkdtemp(tmpl)) throw NetnsError("cannot make a temporary folder");
  dir_ = tmpl;
  logPath_ = dir_ + "/sim.log";
  dumpPath_ = dir_ + "/sim.json";
  std::vector<std::string> argv = {BinaryPath(), "--log", logPath_, "--dump", dumpPath_};
  argv.insert(argv.end(), args.begin(), args.end());
  // The output goes into dir_, so it is removed along with the folder rather than by NetnsProcess.
  process_ = std::make_unique<NetnsProcess>(ns, argv, dir_ + "/output.txt");
  // Readiness is an info line carrying a ready field; WaitForLine gives up early when the process
  // ends.
  auto ready =
      WaitForLine([](const SimLogLine& l) { return l.event == "info" && l.fields.count("ready"); },
                  readyTimeout);
  if (!ready) {
    process_->Stop();
    throw NetnsError("tovik-sim did not start: " + process_->Output());
  }
}

SimProcess::~SimProcess() {
  // The process is ended first, so it has stopped writing before its folder is removed.
  process_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<SimLogLine> SimProcess::Log() const {
  std::vector<SimLogLine> out;
  std::istringstream in(ReadFile(logPath_));
  std::string line;
  while (std::getline(in, line)) {
    if (auto l = ParseSimLogLine(line)) out.push_back(std::move(*l));
  }
  return out;
}

std::vector<SimLogLine> SimProcess::Lines(const std::string& event,
                                          const std::string& channel) const {
  std::vector<SimLogLine> out;
  for (auto& l : Log()) {
    if (l.event == event && l.channel == channel) out.push_back(std::move(l));
  }
  return out;
}

std::optional<SimLogLine> SimProcess::WaitForLine(
    const std::function<bool(const SimLogLine&)>& match, std::chrono::milliseconds timeout) const {
  auto end = Clock::now() + timeout;
  for (;;) {
    for (const auto& l : Log()) {
      if (match(l)) return l;
    }
    // Gives up once the deadline has passed or the process is no longer running.
    if (Clock::now() >= end || !process_->Running()) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
}

std::vector<SimLogLine> SimProcess::WaitForLines(const std::string& event,
                                                 const std::string& channel, size_t count,
                                                 std::chrono::milliseconds timeout) const {
  auto end = Clock::now() + timeout;
  for (;;) {
    auto lines = Lines(event, channel);
    // At the deadline it returns what is there, even when that is fewer than count.
    if (lines.size() >= count || Clock::now() >= end) return lines;
    std::this_thread::sleep_for(kPoll);
  }
}

std::vector<SimModuleState> SimProcess::Dump() {
  // With dump lines at seq 1 and 2 logged, before is 2 and only seq 3 or higher counts; a line
  // without seq reads as 0.
  int before = 0;
  for (const auto& l : Lines("info", "sim")) {
    if (l.fields.count("dump")) before = std::max(before, std::atoi(l.Field("seq").c_str()));
  }
  process_->Signal(SIGUSR1);
  auto done = WaitForLine(
      [before](const SimLogLine& l) {
        return l.event == "info" && l.fields.count("dump") &&
               std::atoi(l.Field("seq").c_str()) > before;
      },
      std::chrono::milliseconds(5000));
  if (!done) throw NetnsError("tovik-sim wrote no dump on SIGUSR1: " + process_->Output());
  // The file is read only after its notice has been logged.
  return LastDump();
}

std::vector<SimModuleState> SimProcess::LastDump() const {
  return ParseSimDump(ReadFile(dumpPath_));
}

std::string SimProcess::SerialPath() const {
  // Returns the first info line on the serial channel that carries a path field.
  for (const auto& l : Lines("info", "serial")) {
    if (l.fields.count("path")) return l.Field("path");
  }
  return {};
}

// Returns the first module whose ip matches; serial modules have an empty ip.
const SimModuleState& ModuleAt(const std::vector<SimModuleState>& dump, const std::string& ip) {
  for (const auto& m : dump) {
    if (m.ip == ip) return m;
  }
  throw std::runtime_error("no module " + ip + " in the dump");
}

}  // namespace tovik::test
