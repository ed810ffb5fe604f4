/*
 * Turns module results into JSON, readable text lines or CSV on standard output. FieldJson gives a
 * catalogue field its typed JSON form according to its row's codec, and ValuesJson and ResultJson
 * build on it; ResultJson adds only the parts that a result's write state and outcome call for.
 * PrintResultText prints a write as one line per field, or a read as a bracketed block of "name =
 * value" lines, with the caller's first flag shared across calls to space the blocks. PrintCsv
 * writes the one-key fields as columns, and PrintDifferencesCsv writes each difference as a row.
 */
#include "cli/Output.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "batch/Plan.h"
#include "platform/Encoding.h"
#include "platform/Escape.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

// A number the module sent as text stays text when it is none (a module may send anything).
Json NumberOrText(const std::string& text) {
  int number = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // "0042" gives 42, while "-5", "" and "9600 " stay text.
  if (!text.empty() && error == std::errc{} && end == last && number >= 0) return number;
  return text;
}

Json ListName(std::span<const char* const> list, int index) {
  // An index outside the list, including a negative one, gives null.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

// Stop bits as a number: 1, 1.5 or 2 (a whole number without a decimal point).
Json StopBitsJson(int index) {
  if (index < 0 || index >= static_cast<int>(StopBitList().size())) return nullptr;
  const double bits = std::strtod(StopBitList()[static_cast<std::size_t>(index)], nullptr);
  // strtod reads "1.5" as 1.5, which stays a double; "2" reads as 2.0, equals its int and goes out
  // as 2.
  if (bits == static_cast<double>(static_cast<int>(bits))) return static_cast<int>(bits);
  return bits;
}

Json UartJson(const ParamValue& v) {
  return Json{
      {"baud", NumberOrText(v.text)},
      {"data_bits", v.dataBits >= 0 && v.dataBits <= 9 ? Json(v.dataBits) : Json()},
      {"stop_bits", StopBitsJson(v.stopBits)},
      {"parity", ListName(ParityList(), v.parity)},
  };
}

Json FieldsJson(const std::vector<Param>& fields) {
  Json array = Json::array();
  for (Param p : fields) array.push_back(RowOf(p).jsonKey);
  return array;
}

// A value as the module holds it (or held it before), typed; the text when it was not read.
Json HeldJson(Param p, const std::optional<ModuleValues>& values, const std::string& text) {
  return values ? FieldJson(p, *values) : Json(text);
}

// "fields": each field asked with what happened to it; "changed_elsewhere": the fields not asked
// that someone else changed during the write (a notice: they fail nothing).
void FieldStatesJson(const ModuleResult& r, Json& object) {
  Json asked = Json::array(), elsewhere = Json::array();
  for (const auto& f : r.fields) {
    const char* key = RowOf(f.param).jsonKey;
    // The value before the write comes from held, and the module's present value from values.
    if (f.state == FieldState::Elsewhere) {
      elsewhere.push_back(Json{{"field", key},
                               {"before", HeldJson(f.param, r.held, f.asked)},
                               {"module", HeldJson(f.param, r.values, f.module)}});
      continue;
    }
    Json field{{"field", key},
               {"state", FieldStateName(f.state)},
               {"asked", HeldJson(f.param, r.asked, f.asked)}};
    // The module's value is added only when the write happened and the values were read back.
    if (r.wrote && r.values) field["module"] = FieldJson(f.param, *r.values);
    asked.push_back(std::move(field));
  }
  object["fields"] = asked;
  if (!elsewhere.empty()) object["changed_elsewhere"] = elsewhere;
}

}  // namespace

std::string FieldList(const std::vector<Param>& fields) {
  std::string text;
  for (Param p : fields) text += (text.empty() ? "" : ", ") + std::string(RowOf(p).jsonKey);
  return text;
}

Json FieldJson(Param param, const ModuleValues& values) {
  const auto& v = values[static_cast<std::size_t>(param)];
  if (!v) return nullptr;
  const ParamRow& row = RowOf(param);
  switch (row.codec->Json()) {
    case JsonForm::Switch:
      // 0 and 1 become false and true, any other non-negative choice stays a number, and a
      // negative one gives null.
      if (v->choice == 0 || v->choice == 1) return v->choice == 1;
      return v->choice < 0 ? Json() : Json(v->choice);
    case JsonForm::NamedChoice:
      // Both the name and the number are given; a choice outside the list gives a null name.
      return Json{{"name", ListName(row.codec->Choices(), v->choice)},
                  {"number", v->choice < 0 ? Json() : Json(v->choice)}};
    case JsonForm::Number:
      return NumberOrText(v->text);
    case JsonForm::Uart:
      return UartJson(*v);
    case JsonForm::Text:
      break;
  }
  return v->text;
}

Json ValuesJson(const ModuleValues& values) {
  Json object = Json::object();
  for (const auto& row : Catalogue()) object[row.jsonKey] = FieldJson(row.id, values);
  return object;
}

Json ResultJson(const ModuleResult& r, const std::string& serialDevice) {
  Json object = Json::object();
  object["format"] = kFormatVersion;
  // A result whose module index is 0 or more, or any result when no serial device is given, is
  // named by ip and mac; the rest are named by the device.
  if (r.module.index >= 0 || serialDevice.empty()) {
    object["ip"] = r.module.ip.empty() ? Json() : Json(r.module.ip);
    object["mac"] = r.module.mac.empty() ? Json() : Json(r.module.mac);
  } else {
    object["serial"] = serialDevice;
  }
  // True only when the outcome is ok, no field differs and the run was not interrupted.
  object["ok"] = r.outcome.Ok() && r.differences.empty() && !r.interrupted;
  if (!r.outcome.Ok()) object["error"] = r.outcome.ForJson();
  if (r.interrupted) object["interrupted"] = true;
  // The IPs that answered in the module's address (the first 16), its own among them, and how many
  // in all: what a read holds may mix their answers, and a write to it reaches each.
  if (r.sharedAddressCount > 1) {
    Json ips = Json::array();
    for (const auto& ip : r.sharedAddressIps) ips.push_back(ip);
    object["shared_address_ips"] = ips;
    object["shared_address_count"] = r.sharedAddressCount;
  }
  if (r.state != WriteState::None)
    object["state"] = WriteStateName(r.state, !r.differences.empty());
  // Verified results show only the state and differences; the set, per-field states and changes
  // belong to the other write states.
  if (r.state != WriteState::None && r.state != WriteState::Verified) {
    object["set"] = FieldsJson(r.set);
    if (!r.fields.empty()) FieldStatesJson(r, object);
    if (r.held && r.asked) {
      Json changes = Json::array();
      for (Param p : r.changes) {
        changes.push_back(Json{{"field", RowOf(p).jsonKey},
                               {"now", FieldJson(p, *r.held)},
                               {"asked", FieldJson(p, *r.asked)}});
      }
      object["changes"] = changes;
    }
  }
  if (r.values) object["params"] = ValuesJson(*r.values);
  // Any write or verify gets the list even when it is empty, so a script can tell "nothing
  // differs" from "not compared".
  if (r.wrote || r.state == WriteState::Verified) {
    Json differences = Json::array();
    for (const auto& d : r.differences) {
      // An unknown key, or values that were not read, falls back to the difference's own texts.
      const ParamRow* row = RowOfJsonKey(d.field);
      differences.push_back(
          Json{{"field", d.field},
               {"asked", row && r.asked ? FieldJson(row->id, *r.asked) : Json(d.asked)},
               {"module", row && r.values ? FieldJson(row->id, *r.values) : Json(d.module)}});
    }
    object["differences"] = differences;
  }
  return object;
}

void PrintJson(const std::vector<ModuleResult>& results, const std::string& serialDevice) {
  Json array = Json::array();
  for (const auto& r : results) array.push_back(ResultJson(r, serialDevice));
  std::fputs(JsonText(array).c_str(), stdout);
}

namespace {

void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
}

}  // namespace

void PrintResultText(const ModuleResult& r, const std::string& serialDevice, bool& first) {
  const std::string who = Who(r, serialDevice);
  // A verify with no difference prints one line and nothing else.
  if (r.state == WriteState::Verified && r.differences.empty()) {
    PrintLine(Text("cli.report.matches", {{"who", who}}));
    return;
  }
  if (r.state != WriteState::None) {
    // One line per field, so that a script can grep them.
    const ModuleParams held = r.held ? Format(*r.held) : ModuleParams{};
    const ModuleParams asked = r.asked ? Format(*r.asked) : ModuleParams{};
    switch (r.state) {
      case WriteState::DryRun:
        if (r.changes.empty()) PrintLine(Text("cli.report.nothing_would_change", {{"who", who}}));
        for (Param p : r.changes) {
          PrintLine(Text("cli.report.would_change", {{"who", who},
                                                     {"field", RowOf(p).jsonKey},
                                                     {"now", EscapeControls(held[p])},
                                                     {"asked", EscapeControls(asked[p])}}));
        }
        return;
      // Unchanged returns before the per-field lines, while Untouched and Partly go on to them.
      case WriteState::Unchanged:
        PrintLine(Text("cli.report.unchanged", {{"who", who}}));
        return;
      case WriteState::Untouched:
        PrintLine(Text("cli.report.untouched", {{"who", who}}));
        break;
      case WriteState::Partly:
        PrintLine(Text("cli.report.partly", {{"who", who}, {"fields", FieldList(r.set)}}));
        break;
      default:
        // Other write states print the success line only when the outcome is ok and nothing
        // differs; refusals, differences and changes made elsewhere follow either way.
        if (r.outcome.Ok() && r.differences.empty()) {
          PrintLine(Text("cli.report.written", {{"who", who}, {"fields", FieldList(r.set)}}));
        }
        break;
    }
    for (const auto& f : r.fields) {
      if (f.state != FieldState::Refused) continue;
      PrintLine(Text(
          "cli.report.refused",
          {{"who", who}, {"field", RowOf(f.param).jsonKey}, {"asked", EscapeControls(f.asked)}}));
    }
    for (const auto& d : r.differences) {
      PrintLine(Text("cli.report.differs", {{"who", who},
                                            {"field", d.field},
                                            {"asked", EscapeControls(d.asked)},
                                            {"module", EscapeControls(d.module)}}));
    }
    for (const auto& f : r.fields) {
      if (f.state != FieldState::Elsewhere) continue;
      PrintLine(Text("cli.report.elsewhere", {{"who", who},
                                              {"field", RowOf(f.param).jsonKey},
                                              {"before", EscapeControls(f.asked)},
                                              {"module", EscapeControls(f.module)}}));
    }
    return;
  }
  // A result with no values read prints nothing, and it leaves first as it was.
  if (!r.values) return;
  // A blank line goes only between blocks, never before the first one.
  if (!first) std::printf("\n");
  first = false;
  const ModuleParams params = Format(*r.values);
  std::printf("[%s]\n", who.c_str());
  for (const auto& row : Catalogue()) {
    std::printf("%s = %s\n", FieldName(row), EscapeControls(params[row.id]).c_str());
  }
}

void PrintCsv(const std::vector<ModuleResult>& results, bool excel, bool gbk) {
  // Excel gets CRLF line ends.
  const char* const end = excel ? "\r\n" : "\n";
  std::string text = FieldName(RowOf(Param::MAC));
  for (const auto& row : Catalogue()) {
    if (row.oneKey) text += std::string(",") + FieldName(row);
  }
  text += end;
  for (const auto& r : results) {
    if (!r.values) continue;
    const ModuleParams params = Format(*r.values);
    // Over the serial line the module's address is the one it reports.
    text += PlanCsvCell(r.module.mac.empty() ? params[Param::MAC] : r.module.mac);
    for (const auto& row : Catalogue()) {
      if (row.oneKey) text += "," + PlanCsvCell(params[row.id]);
    }
    text += end;
  }
  // The mark is set for Excel unless GBK conversion succeeds. When conversion fails, the text
  // stays UTF-8 and gets the mark even without Excel.
  bool mark = excel;
  if (gbk) {
    if (auto bytes = Utf8ToCp936(text)) {
      text = std::move(*bytes);
      mark = false;
    } else {
      std::fprintf(stderr, "tovik-cli: %s\n", Text("cli.csv.not_gbk"));
      mark = true;
    }
  }
  // The mark tells a spreadsheet (and the plan reader) that the file is UTF-8.
  if (mark) text.insert(0, "\xEF\xBB\xBF");
  // Written by its length: a NUL a module sent must not cut a record (and its closing quote).
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void PrintDifferencesCsv(const std::vector<ModuleResult>& results) {
  std::printf("mac,ip,field,asked,module\n");
  for (const auto& r : results) {
    // Over the serial line the module's address is the one it reports.
    const std::string mac =
        r.module.mac.empty() && r.values ? Format(*r.values)[Param::MAC] : r.module.mac;
    for (const auto& d : r.differences) {
      std::printf("%s,%s,%s,%s,%s\n", PlanCsvCell(mac).c_str(), PlanCsvCell(r.module.ip).c_str(),
                  PlanCsvCell(d.field).c_str(), PlanCsvCell(d.asked).c_str(),
                  PlanCsvCell(d.module).c_str());
    }
  }
  std::fflush(stdout);
}

}  // namespace tovik::cli
