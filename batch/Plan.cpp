#include "batch/Plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>
#include "batch/PlanChecks.h"
#include "batch/Values.h"
#include "platform/Escape.h"
#include "platform/Files.h"
#include "platform/Texts.h"

namespace tovik {

namespace {

using Json = nlohmann::json;
constexpr auto npos = std::string::npos;

// "fleet.csv line 3", for messages.
std::string LineOf(const std::string& path, std::size_t line) {
  return Text("cli.plan.line", {{"path", path}, {"n", std::to_string(line)}});
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

const ParamRow* WritableRow(const std::string& name) {
  const ParamRow* row = RowOfJsonKey(name);
  return row && row->oneKey ? row : nullptr;
}

// One field's value from its text, checked like the matching option (a plan also takes the forms
// the JSON output gives).
void TakeText(Settings& s, const ParamRow& row, const std::string& text, const std::string& where) {
  CheckCellLength(where, row.jsonKey, text);
  Message why;
  const auto value = row.codec->Parse(where + ": " + row.jsonKey, text, Given::Plan, why);
  if (!value) throw UsageError(why);
  s.Put(row.id, *value);
}

std::string ScalarText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Only a whole number well inside long long's range may be converted (1e300 may not: the
    // conversion would be undefined); any other number stays as written and is refused by the
    // field's check.
    if (std::isfinite(d) && std::fabs(d) < 1e15 && d == std::trunc(d)) {
      return std::to_string(static_cast<long long>(d));
    }
    return v.dump();
  }
  return {};
}

// A member of an object, null when it is not there.
const Json& Member(const Json& object, const char* key) {
  static const Json absent;
  const auto it = object.find(key);
  return it == object.end() ? absent : *it;
}

// A choice given by both name and number (as `read --json` prints it) must be one choice: which
// one was meant cannot be told otherwise.
void SameChoice(const ParamRow& row, const Json& name, const Json& number,
                const std::string& where) {
  Settings byName, byNumber;
  TakeText(byName, row, ScalarText(name), where);
  TakeText(byNumber, row, ScalarText(number), where);
  if (byName[row.id]->choice == byNumber[row.id]->choice) return;
  throw UsageError(Message("cli.plan.name_number_differ", {{"where", where},
                                                           {"field", row.jsonKey},
                                                           {"name", ScalarText(name)},
                                                           {"number", ScalarText(number)}}));
}

// A field's value as `read --json` gives it (typed), or as text.
void TakeJson(Settings& s, const ParamRow& row, const Json& v, const std::string& where) {
  if (v.is_null()) return;
  std::string text;
  if (v.is_object()) {
    if (row.codec->Json() == JsonForm::NamedChoice) {
      const Json& number = Member(v, "number");
      const Json& name = Member(v, "name");
      text = !number.is_null() ? ScalarText(number) : ScalarText(name);
      if (!number.is_null() && !name.is_null()) SameChoice(row, name, number, where);
    } else if (row.codec->Json() == JsonForm::Uart) {
      text = ScalarText(Member(v, "baud")) + "," + ScalarText(Member(v, "data_bits")) + "," +
             ScalarText(Member(v, "stop_bits")) + "," + ScalarText(Member(v, "parity"));
    } else {
      throw UsageError(Message("cli.plan.not_object", {{"where", where}, {"field", row.jsonKey}}));
    }
  } else if (v.is_array()) {
    throw UsageError(Message("cli.plan.not_list", {{"where", where}, {"field", row.jsonKey}}));
  } else {
    text = ScalarText(v);
  }
  if (!text.empty()) TakeText(s, row, text, where);
}

// Whether a spreadsheet would run the value as a formula once it has taken off the apostrophes
// in front of it: = + - @, a tab or a CR after them.
bool RunsInASpreadsheet(std::string_view value) {
  const auto at = value.find_first_not_of('\'');
  return at != std::string_view::npos && std::string_view("=+-@\t\r").find(value[at]) != npos;
}

// A cell's value: the escapes of control bytes undone, then the one apostrophe that guards it.
std::string CellValue(const std::string& cell) {
  std::string value = UnescapeControls(cell);
  if (value.size() > 1 && value.front() == '\'' && RunsInASpreadsheet(value.substr(1))) {
    value.erase(0, 1);
  }
  return value;
}

// The separator of a CSV file: the one of comma, semicolon and tab the header line uses most
// (spreadsheets in many locales save with semicolons); a comma when it uses none.
char Separator(std::string_view data) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : data) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

// A cell's text with the blanks around it taken off, but none that stood inside quotes.
std::string Trimmed(const std::string& cell, std::size_t quotedBegin, std::size_t quotedEnd) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t first = 0, last = cell.size();
  while (first < std::min(quotedBegin, cell.size()) && blank(cell[first])) ++first;
  while (last > std::max(first, quotedEnd) && blank(cell[last - 1])) --last;
  return cell.substr(first, last - first);
}

// CSV as spreadsheets write it: double quotes around a cell that holds a separator or a line break,
// "" for a quote inside.
std::vector<std::vector<std::string>> CsvRecords(const std::string& data, const std::string& path) {
  const char separator = Separator(data);
  std::vector<std::vector<std::string>> records(1);
  std::string cell;
  std::size_t quotedBegin = npos, quotedEnd = 0;
  bool quoted = false, any = false;
  const auto endCell = [&] {
    records.back().push_back(CellValue(Trimmed(cell, quotedBegin, quotedEnd)));
    cell.clear();
    quotedBegin = npos;
    quotedEnd = 0;
  };
  // The header is no row: a plan holds kPlanMaxRows lines after it, not counting the blank ones
  // (an editor's last line, a spreadsheet's row of separators), which name no module.
  std::size_t rows = 0;
  const auto checkRows = [&] {
    const auto& record = records.back();
    const bool blank =
        std::all_of(record.begin(), record.end(), [](const std::string& c) { return c.empty(); });
    if (records.size() > 1 && !blank && ++rows > kPlanMaxRows) {
      throw UsageError(Message("cli.plan.too_many_lines",
                               {{"path", path}, {"max", std::to_string(kPlanMaxRows)}}));
    }
  };
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (quoted) {
      if (c == '"' && i + 1 < data.size() && data[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
        quotedEnd = cell.size();
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = any = true;
      if (quotedBegin == npos) quotedBegin = cell.size();
    } else if (c == separator) {
      endCell();
      any = true;
    } else if (c == '\n') {
      endCell();
      checkRows();
      records.emplace_back();
      any = false;
    } else {
      cell += c;
      any = any || c != '\r';
    }
  }
  if (quoted) throw UsageError(Message("cli.plan.open_quote"));
  if (any || !cell.empty()) {
    endCell();
    checkRows();
  }
  return records;
}

std::vector<PlanRow> CsvPlan(const std::string& data, const std::string& path) {
  auto records = CsvRecords(data, path);
  if (records.empty() || records[0].empty() || records[0][0].empty()) {
    throw UsageError(
        Message("cli.plan.header", {{"path", path}, {"fields", WritableFieldNames()}}));
  }
  const auto& header = records[0];
  if (auto repeated = RepeatedColumn(header)) {
    throw UsageError(
        Message("cli.plan.cannot_tell", {{"where", LineOf(path, 1)}, {"what", *repeated}}));
  }
  std::vector<const ParamRow*> columns;
  int macColumn = -1, ipColumn = -1;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string name = Lower(header[c]);
    const ParamRow* row = WritableRow(name);
    if (name == "mac") {
      macColumn = static_cast<int>(c);
    } else if (name == "ip") {
      ipColumn = static_cast<int>(c);
    } else if (!row && name != "version") {
      throw UsageError(Message(
          "cli.plan.no_field",
          {{"where", path}, {"name", QuoteCell(header[c])}, {"fields", WritableFieldNames()}}));
    }
    columns.push_back(row);
  }
  if (macColumn < 0 && ipColumn < 0) {
    throw UsageError(Message("cli.plan.key_column", {{"path", path}}));
  }
  std::vector<PlanRow> plan;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto& cells = records[r];
    // A spreadsheet writes a blank line of its table as separators only (";;;;").
    if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
      continue;
    }
    const std::string where = LineOf(path, r + 1);
    if (cells.size() > header.size()) {
      throw UsageError(Message("cli.plan.too_many_cells", {{"where", where}}));
    }
    PlanRow row;
    row.where = where;
    auto cell = [&](int column) {
      return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? cells[column] : "";
    };
    row.mac = MacWithColons(cell(macColumn));
    CheckCellLength("--plan " + where, "mac", row.mac);
    if (const std::string ip = cell(ipColumn); !ip.empty()) {
      CheckCellLength("--plan " + where, "ip", ip);
      row.ip = CheckIPv4("--plan " + where + ": ip", ip);
    }
    if (row.mac.empty() && row.ip.empty()) {
      throw UsageError(Message("cli.plan.no_module", {{"where", where}}));
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (columns[c] && !cells[c].empty()) TakeText(row.settings, *columns[c], cells[c], where);
    }
    plan.push_back(std::move(row));
  }
  return plan;
}

std::vector<PlanRow> JsonPlan(const std::string& data, const std::string& path) {
  // The parser keeps one of two values under one key; the author may have meant either.
  if (auto twice = DuplicateJsonKey(data)) {
    throw UsageError(Message("cli.plan.cannot_tell_key", {{"path", path}, {"what", *twice}}));
  }
  Json document;
  try {
    document = Json::parse(data);
  } catch (const Json::exception& error) {
    // A parse error, or a number past what a double holds (1e400): either way no plan.
    // The library's message says where and what; its exception tag is nothing for a user.
    std::string why = error.what();
    if (const auto at = why.find("] "); at != std::string::npos) why.erase(0, at + 2);
    // What it read last may be a long run of the file: quoted short, like a bad cell.
    const std::string lastRead = "; last read: '";
    if (const auto at = why.find(lastRead); at != std::string::npos) {
      std::string part = why.substr(at + lastRead.size());
      if (!part.empty() && part.back() == '\'') part.pop_back();
      why = why.substr(0, at) + "; last read: " + Text(QuoteCell(part));
    }
    throw UsageError(Message("cli.plan.not_json", {{"path", path}, {"error", why}}));
  }
  Json modules = Json::array();
  if (document.is_array()) {
    modules = std::move(document);
  } else if (document.is_object()) {
    modules.push_back(std::move(document));
  } else {
    throw UsageError(Message("cli.plan.not_module_list", {{"path", path}}));
  }
  if (modules.size() > kPlanMaxRows) {
    throw UsageError(Message("cli.plan.too_many_entries",
                             {{"path", path}, {"max", std::to_string(kPlanMaxRows)}}));
  }
  std::vector<PlanRow> plan;
  for (std::size_t i = 0; i < modules.size(); ++i) {
    const std::string where =
        Text("cli.plan.entry", {{"path", path}, {"n", std::to_string(i + 1)}});
    if (!modules[i].is_object()) {
      throw UsageError(Message("cli.plan.entry_not_object", {{"where", where}}));
    }
    const Json& entry = modules[i];
    PlanRow row;
    row.where = where;
    const Json& mac = Member(entry, "mac");
    const Json& ip = Member(entry, "ip");
    row.mac = MacWithColons(mac.is_string() ? mac.get<std::string>() : "");
    CheckCellLength("--plan " + where, "mac", row.mac);
    const std::string ipText = ip.is_string() ? ip.get<std::string>() : "";
    if (!ipText.empty()) {
      CheckCellLength("--plan " + where, "ip", ipText);
      row.ip = CheckIPv4("--plan " + where + ": ip", ipText);
    }
    if (row.mac.empty() && row.ip.empty()) {
      throw UsageError(Message("cli.plan.no_mac_ip", {{"where", where}}));
    }
    // The shape read --json prints keeps the values under params; a hand-written plan may not.
    const bool nested = Member(entry, "params").is_object();
    const Json& values = nested ? Member(entry, "params") : entry;
    // Beside params a field would be dropped, or meant instead of the one under it.
    if (nested) {
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (!WritableRow(it.key())) continue;
        throw UsageError(
            Message("cli.plan.beside_params", {{"where", where}, {"field", it.key()}}));
      }
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
      const std::string& name = it.key();
      if (const ParamRow* field = WritableRow(name)) {
        TakeJson(row.settings, *field, it.value(), where);
      } else if (nested && !RowOfJsonKey(name)) {
        throw UsageError(Message(
            "cli.plan.no_field",
            {{"where", where}, {"name", QuoteCell(name)}, {"fields", WritableFieldNames()}}));
      }
    }
    plan.push_back(std::move(row));
  }
  return plan;
}

void CheckDistinct(const std::vector<PlanRow>& plan, const std::string& path) {
  std::map<std::string, const PlanRow*> modules, addresses;
  for (const auto& row : plan) {
    const std::string key = row.mac.empty() ? "ip " + row.ip : "mac " + Lower(row.mac);
    if (auto [it, fresh] = modules.emplace(key, &row); !fresh) {
      throw UsageError(Message(
          "cli.plan.same_module",
          {{"path", path}, {"first", it->second->where}, {"second", row.where}, {"key", key}}));
    }
    const auto& address = row.settings[Param::IP];
    if (!address) continue;
    if (auto [it, fresh] = addresses.emplace(address->text, &row); !fresh) {
      throw UsageError(Message("cli.plan.same_ip", {{"path", path},
                                                    {"first", it->second->where},
                                                    {"second", row.where},
                                                    {"ip", address->text}}));
    }
  }
}

}  // namespace

std::string WritableFieldNames() {
  std::string names;
  for (const auto& row : Catalogue()) {
    if (row.oneKey) names += (names.empty() ? "" : ", ") + std::string(row.jsonKey);
  }
  return names;
}

std::set<Param> ParseFieldList(const std::string& option, const std::string& text) {
  std::set<Param> fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(',', start);
    const std::string name = Lower(Trimmed(text.substr(start, end - start)));
    const ParamRow* row = WritableRow(name);
    if (!row) {
      throw UsageError(
          Message("cli.plan.not_writable",
                  {{"option", option}, {"name", name}, {"fields", WritableFieldNames()}}));
    }
    fields.insert(row->id);
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::vector<PlanRow> ParsePlan(std::string data, const std::string& path,
                               std::optional<Message>* note, PlanEncoding encoding) {
  data = PlanText(std::move(data), path, encoding, note);
  const auto start = data.find_first_not_of(" \t\r\n");
  const bool json = start != std::string::npos && (data[start] == '[' || data[start] == '{');
  std::vector<PlanRow> plan = json ? JsonPlan(data, path) : CsvPlan(data, path);
  if (plan.empty()) throw UsageError(Message("cli.plan.empty", {{"path", path}}));
  CheckDistinct(plan, path);
  return plan;
}

std::vector<PlanRow> ReadPlan(const std::string& path, std::optional<Message>* note,
                              PlanEncoding encoding) {
  FileRead file = ReadRegularFile(path, kPlanMaxBytes);
  switch (file.outcome) {
    case FileRead::Outcome::Read:
      break;
    case FileRead::Outcome::Missing:
    case FileRead::Outcome::NotRegular:
      throw UsageError(Message("cli.plan.no_file", {{"path", path}}));
    case FileRead::Outcome::TooLarge:
      // Refused before it is read: a plan of gigabytes would take the memory of the machine.
      throw UsageError(Message("cli.plan.too_large", {{"path", path},
                                                      {"size", std::to_string(file.size)},
                                                      {"max", std::to_string(kPlanMaxBytes)}}));
    case FileRead::Outcome::Failed:
      throw UsageError(
          Message("cli.plan.cannot_read", {{"path", path}, {"error", std::strerror(file.error)}}));
  }
  return ParsePlan(std::move(file.bytes), path, note, encoding);
}

std::string PlanCsvCell(const std::string& value) {
  std::string cell = (RunsInASpreadsheet(value) ? "'" : "") + EscapeControls(value);
  const bool plain = cell.find_first_of(",;\"") == std::string::npos &&
                     (cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
  if (plain) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

const PlanRow* RowFor(const std::vector<PlanRow>& plan, const std::string& mac,
                      const std::string& ip) {
  for (const auto& row : plan) {
    if (!row.mac.empty() && SameModuleAddress(row.mac, mac)) return &row;
  }
  for (const auto& row : plan) {
    if (row.mac.empty() && row.ip == ip) return &row;
  }
  return nullptr;
}

}  // namespace tovik
