// The output writers fed what a module may send: each field's answer bytes read as the session
// reads them, and a module address of any bytes, written as text, JSON and CSV the way tovik-cli
// prints them, and as journal lines. Whatever the bytes: the JSON is JSON with one object per
// module, the text has no control byte but its line ends and one line per field, the CSV has the
// header's cells on each of its two records, and every journal line is JSON on a line of its own.
//
// Input: for each parameter of the catalogue, a length byte and the bytes of its answer's value
// (an empty one: the field was not read); then the module's address bytes (the rest).

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/Journal.h"
#include "cli/Output.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/ModuleSession.h"
#include "protocol/ReplyText.h"

namespace tovik {
namespace {

using fuzz::Require;

// What `print` writes on standard output.
std::string Captured(const std::function<void()>& print) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  Require(file != nullptr, "a scratch file");
  const int saved = ::dup(1);
  ::dup2(::fileno(file), 1);
  print();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

// The records of a CSV text, each a list of cells (quotes taken off).
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n') {
      record.push_back(std::move(cell));
      cell.clear();
      records.push_back(std::move(record));
      record.clear();
    } else {
      cell += c;
    }
  }
  Require(!quoted && cell.empty() && record.empty(), "the CSV ends with a whole record", text);
  return records;
}

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  using namespace tovik::cli;
  fuzz::Input input(data, size);
  ModuleValues values;
  std::vector<std::string> raws;
  for (const auto& row : Catalogue()) {
    const std::string raw(input.Take(input.Byte()));
    raws.push_back(raw);
    if (raw.empty()) continue;
    // As the session takes it: the answer line of the field's keyword, read by its reply form.
    const auto value = ValueOf(row, ReplyText(std::string("+") + row.keyword + ":" + raw + "\r\n"));
    if (!value) continue;
    values[static_cast<std::size_t>(row.id)] = *value;
  }
  const std::string address(input.Rest());

  ModuleResult result;
  result.module.index = 0;
  result.module.ip = "198.18.1.10";
  result.module.address = address;
  result.module.mac = address;
  result.values = values;

  const std::string json = JsonText(ResultJson(result, ""));
  Require(nlohmann::json::accept(json), "the JSON of a result is JSON", json);
  const std::string printed = Captured([&] { PrintJson({result}, ""); });
  Require(nlohmann::json::accept(printed), "the JSON printed is JSON", printed);
  Require(nlohmann::json::parse(printed).size() == 1, "one object per module", printed);

  const std::string text = Captured([&] {
    bool first = true;
    PrintResultText(result, "", first);
  });
  int lines = 0;
  for (const char c : text) {
    Require(c == '\n' || static_cast<unsigned char>(c) >= 0x20, "no control byte in text", text);
    lines += c == '\n';
  }
  Require(lines == 1 + static_cast<int>(Catalogue().size()),
          "a line for the module and one per field", text);

  // A write's report: the field the module holds otherwise, in the module's bytes.
  ModuleResult write = result;
  write.state = WriteState::Written;
  write.set = {Param::Name};
  write.differences = {{"name", raws[static_cast<std::size_t>(Param::Name)], address}};
  const std::string report = Captured([&] {
    bool first = true;
    PrintResultText(write, "", first);
  });
  for (const char c : report) {
    Require(c == '\n' || static_cast<unsigned char>(c) >= 0x20, "no control byte in a report",
            report);
  }
  Require(nlohmann::json::accept(JsonText(ResultJson(write, ""))), "the JSON of a write is JSON");

  const auto records = CsvRecords(Captured([&] { PrintCsv({result}); }));
  Require(records.size() == 2, "the CSV has its header and the module's record");
  Require(records[1].size() == records[0].size(), "the record has the header's cells");

  JournalLine line("read");
  line.Text("mac", address);
  for (std::size_t i = 0; i < raws.size(); ++i) line.Text(Catalogue()[i].jsonKey, raws[i]);
  Require(line.Body().find('\n') == std::string::npos, "a journal line is one line");
  const std::string path = fuzz::ScratchFolder() + "output-journal.jsonl";
  std::remove(path.c_str());
  {
    Journal journal;
    std::string error;
    Require(journal.Open(path, false, error), "the journal opens", error);
    journal.Write(line);
    journal.Write(JournalLine("end").Text("name", address));
  }
  std::ifstream file(path, std::ios::binary);
  std::string record;
  int written = 0;
  while (std::getline(file, record)) {
    Require(nlohmann::json::accept(record), "every journal line is JSON", record);
    ++written;
  }
  Require(written == 2, "two lines written, two lines read");
  return 0;
}
