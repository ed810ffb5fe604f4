/*
 * Reads a write plan into PlanRows: a CSV or JSON file that names modules by MAC or IP together
 * with the values to write to each. RowFor then finds the row for a module. ReadPlan picks the
 * reader by the file's first non-blank byte. Each reader passes every field value through
 * TakeText, which runs the check the matching option uses. CheckDistinct then refuses two rows for
 * one module and two rows asking for the same module IP. Only fields the one-key write stores
 * become settings; RowFor prefers a MAC match over an IP match.
 */
#include "cli/Plan.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "cli/Options.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

std::string Trimmed(const std::string& text) {
  // Strips blanks, tabs and carriage returns at both ends; a text made only of these gives an
  // empty string.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

const ParamRow* WritableRow(const std::string& name) {
  // Gives null both for an unknown key and for a known one that the one-key write does not store.
  const ParamRow* row = RowOfJsonKey(name);
  return row && row->oneKey ? row : nullptr;
}

// One field's value from its text, checked like the matching option.
void TakeText(Settings& s, const ParamRow& row, const std::string& text, const std::string& where) {
  // `name` prefixes each check's error with where the value came from and its JSON key.
  const std::string name = where + ": " + row.jsonKey;
  switch (row.id) {
    case Param::Model: {
      // The list's name, or its number as CFG.ini and the JSON give it.
      if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        s.model = CheckNumber(name, text, 0, static_cast<int>(ModelNames().size()) - 1);
      } else {
        s.model = CheckModel(name, text);
      }
      break;
    }
    case Param::Gateway:
      s.gateway = CheckIPv4(name, text);
      break;
    case Param::Mask:
      s.mask = CheckIPv4(name, text);
      break;
    case Param::IP:
      s.moduleIp = CheckIPv4(name, text);
      break;
    case Param::DIP:
      s.dip = CheckIPv4(name, text);
      break;
    case Param::Port:
      // The port is checked as a number from 0 to 65535 and stored as the decimal text of the
      // number CheckNumber returns.
      s.port = std::to_string(CheckNumber(name, text, 0, 65535));
      break;
    case Param::DPort:
      s.dport = std::to_string(CheckNumber(name, text, 0, 65535));
      break;
    case Param::DHCP: {
      const std::string v = Lower(text);
      // "true" and "false" in any letter case, which is how JSON booleans arrive through
      // ScalarText, map to 1 and 0; any other text goes to CheckDhcp.
      s.dhcp = v == "true" ? 1 : v == "false" ? 0 : CheckDhcp(name, text);
      break;
    }
    case Param::Name:
      s.name = CheckName(name, text);
      break;
    case Param::UART: {
      // One UART value fills all four serial settings together, so a plan row sets baud, data
      // bits, stop bits and parity at once.
      const UartSetting uart = CheckUart(name, text);
      s.baud = uart.baud;
      s.dataBits = uart.dataBits;
      s.stopIndex = uart.stopIndex;
      s.parityIndex = uart.parityIndex;
      break;
    }
    default:
      // Any other parameter has no setting here, so its value is passed over.
      break;
  }
}

std::string ScalarText(const QJsonValue& v) {
  if (v.isString()) return v.toString().toStdString();
  if (v.isBool()) return v.toBool() ? "true" : "false";
  if (v.isDouble()) {
    const double d = v.toDouble();
    // A whole number prints without a decimal part, so 9600.0 gives "9600", while 1.5 goes through
    // QString::number; objects, arrays and null give an empty text.
    if (d == static_cast<double>(static_cast<long long>(d))) {
      return std::to_string(static_cast<long long>(d));
    }
    return QString::number(d).toStdString();
  }
  return {};
}

// A field's value as `read --json` gives it (typed), or as text.
void TakeJson(Settings& s, const ParamRow& row, const QJsonValue& v, const std::string& where) {
  // A null or missing field leaves its setting unset, matching the null that `read --json` prints
  // for a value it did not read.
  if (v.isNull() || v.isUndefined()) return;
  std::string text;
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    if (row.id == Param::Model) {
      // The model object's number is used when present and not null; otherwise its name is used.
      text = o.contains("number") && !o["number"].isNull() ? ScalarText(o["number"])
                                                           : ScalarText(o["name"]);
    } else if (row.id == Param::UART) {
      // The UART object is joined back into one comma-separated text (baud, data bits, stop bits,
      // parity) for TakeText.
      text = ScalarText(o["baud"]) + "," + ScalarText(o["data_bits"]) + "," +
             ScalarText(o["stop_bits"]) + "," + ScalarText(o["parity"]);
    } else {
      throw UsageError(Text("cli.plan.not_object", {{"where", where}, {"field", row.jsonKey}}));
    }
  } else if (v.isArray()) {
    throw UsageError(Text("cli.plan.not_list", {{"where", where}, {"field", row.jsonKey}}));
  } else {
    text = ScalarText(v);
  }
  // An empty text, whether an empty string or a value of a type ScalarText does not handle, sets
  // nothing.
  if (!text.empty()) TakeText(s, row, text, where);
}

// CSV as spreadsheets write it: commas, double quotes around a cell that holds one (a UART value),
// "" for a quote inside; a byte-order mark is read past.
std::vector<std::vector<std::string>> CsvRecords(std::string data) {
  // A UTF-8 byte-order mark at the start is dropped so that it does not become part of the first
  // header name.
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);
  // Starts with one open record; each newline outside quotes closes it and opens the next, so the
  // result always holds at least one record.
  std::vector<std::vector<std::string>> records(1);
  std::string cell;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote, and commas and newlines belong to the
      // cell.
      if (c == '"' && i + 1 < data.size() && data[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      // `any` marks that the current line has content, so a line ending in a comma, or holding
      // only an empty quoted cell, still yields its last cell.
      quoted = any = true;
    } else if (c == ',') {
      records.back().push_back(Trimmed(cell));
      cell.clear();
      any = true;
    } else if (c == '\n') {
      records.back().push_back(Trimmed(cell));
      cell.clear();
      records.emplace_back();
      any = false;
    } else {
      cell += c;
      // A carriage return alone does not mark the line as holding content; Trimmed later removes
      // it from the cell.
      any = any || c != '\r';
    }
  }
  // An unclosed quote at the end of the data is refused rather than taken as a cell.
  if (quoted) throw UsageError(Text("cli.plan.open_quote"));
  // The last line gets a cell only if it had content, so data ending in a newline leaves an empty
  // last record, which CsvPlan skips.
  if (any || !cell.empty()) records.back().push_back(Trimmed(cell));
  return records;
}

std::vector<PlanRow> CsvPlan(const std::string& data, const std::string& path) {
  auto records = CsvRecords(data);
  // An empty file, or one whose first header cell is blank, has no usable header.
  if (records.empty() || records[0].empty() || records[0][0].empty()) {
    throw UsageError(Text("cli.plan.header", {{"path", path}, {"fields", WritableFieldNames()}}));
  }
  const auto& header = records[0];
  std::vector<const ParamRow*> columns;
  int keyColumn = -1;
  bool byMac = false;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string name = Lower(header[c]);
    const ParamRow* row = WritableRow(name);
    // The first mac or ip column names the module. Every other column must be a writable field,
    // version, mac or ip, and its row (null when not writable) is kept by position.
    if ((name == "mac" || name == "ip") && keyColumn < 0) {
      keyColumn = static_cast<int>(c);
      byMac = name == "mac";
    } else if (!row && name != "version" && name != "mac" && name != "ip") {
      throw UsageError(
          Text("cli.plan.no_field",
               {{"where", path}, {"name", header[c]}, {"fields", WritableFieldNames()}}));
    }
    columns.push_back(row);
  }
  // Without a mac or ip column, the lines cannot be tied to modules.
  if (keyColumn < 0) {
    throw UsageError(Text("cli.plan.key_column", {{"path", path}}));
  }
  std::vector<PlanRow> plan;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto& cells = records[r];
    // Blank lines are skipped, including the empty record after a final newline.
    if (cells.empty() || (cells.size() == 1 && cells[0].empty())) continue;
    const std::string where = path + " line " + std::to_string(r + 1);
    // A short line is allowed, and its missing cells count as empty; a line with more cells than
    // the header is refused.
    if (cells.size() > header.size()) {
      throw UsageError(Text("cli.plan.too_many_cells", {{"where", where}}));
    }
    PlanRow row;
    row.where = where;
    const std::string key =
        static_cast<std::size_t>(keyColumn) < cells.size() ? cells[keyColumn] : "";
    if (key.empty()) throw UsageError(Text("cli.plan.no_module", {{"where", where}}));
    (byMac ? row.mac : row.ip) = byMac ? key : CheckIPv4("--plan " + where + ": ip", key);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // An empty cell leaves its field unset, so the module keeps what it held for that field.
      if (columns[c] && !cells[c].empty()) TakeText(row.settings, *columns[c], cells[c], where);
    }
    plan.push_back(std::move(row));
  }
  return plan;
}

std::vector<PlanRow> JsonPlan(const QByteArray& data, const std::string& path) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  // A parse error is reported with Qt's message and its byte offset.
  if (error.error != QJsonParseError::NoError) {
    throw UsageError(Text("cli.plan.not_json", {{"path", path},
                                                {"error", error.errorString().toStdString()},
                                                {"offset", std::to_string(error.offset)}}));
  }
  QJsonArray modules;
  if (document.isArray()) {
    modules = document.array();
  } else if (document.isObject()) {
    // A single object is taken as a plan for one module.
    modules.append(document.object());
  } else {
    throw UsageError(Text("cli.plan.not_module_list", {{"path", path}}));
  }
  std::vector<PlanRow> plan;
  for (qsizetype i = 0; i < modules.size(); ++i) {
    const std::string where = path + " entry " + std::to_string(i + 1);
    if (!modules[i].isObject())
      throw UsageError(Text("cli.plan.entry_not_object", {{"where", where}}));
    const QJsonObject entry = modules[i].toObject();
    PlanRow row;
    row.where = where;
    // A string mac names the module; without one, a string ip is required and checked as an IPv4
    // address.
    row.mac = entry["mac"].isString() ? entry["mac"].toString().toStdString() : "";
    if (row.mac.empty()) {
      if (!entry["ip"].isString()) throw UsageError(Text("cli.plan.no_mac_ip", {{"where", where}}));
      row.ip = CheckIPv4("--plan " + where + ": ip", entry["ip"].toString().toStdString());
    }
    // The shape read --json prints keeps the values under params; a hand-written plan may not.
    const QJsonObject values = entry["params"].isObject() ? entry["params"].toObject() : entry;
    // With a params object, names outside the catalogue are refused; on a flat entry, keys such as
    // mac and ip are passed over. Known parameters the one-key write does not store are skipped in
    // both shapes.
    for (auto it = values.begin(); it != values.end(); ++it) {
      const std::string name = it.key().toStdString();
      if (const ParamRow* field = WritableRow(name)) {
        TakeJson(row.settings, *field, it.value(), where);
      } else if (entry["params"].isObject() && !RowOfJsonKey(name)) {
        throw UsageError(
            Text("cli.plan.no_field",
                 {{"where", where}, {"name", name}, {"fields", WritableFieldNames()}}));
      }
    }
    plan.push_back(std::move(row));
  }
  return plan;
}

void CheckDistinct(const std::vector<PlanRow>& plan, const std::string& path) {
  std::map<std::string, const PlanRow*> modules, addresses;
  for (const auto& row : plan) {
    // Modules are keyed by lowercased MAC, or by IP when no MAC is given, so "AA:BB" and "aa:bb"
    // count as one module.
    const std::string key = row.mac.empty() ? "ip " + row.ip : "mac " + Lower(row.mac);
    if (auto [it, fresh] = modules.emplace(key, &row); !fresh) {
      throw UsageError(Text(
          "cli.plan.same_module",
          {{"path", path}, {"first", it->second->where}, {"second", row.where}, {"key", key}}));
    }
    // Only rows that set a module IP take part here; two rows asking for the same IP are refused,
    // and the error names both rows.
    if (!row.settings.moduleIp) continue;
    if (auto [it, fresh] = addresses.emplace(*row.settings.moduleIp, &row); !fresh) {
      throw UsageError(Text("cli.plan.same_ip", {{"path", path},
                                                 {"first", it->second->where},
                                                 {"second", row.where},
                                                 {"ip", *row.settings.moduleIp}}));
    }
  }
}

}  // namespace

std::string WritableFieldNames() {
  std::string names;
  for (const auto& row : Catalogue()) {
    // The JSON keys of the fields the one-key write stores, joined with commas in catalogue order,
    // for use in error messages.
    if (row.oneKey) names += (names.empty() ? "" : ", ") + std::string(row.jsonKey);
  }
  return names;
}

std::set<Param> ParseFieldList(const std::string& option, const std::string& text) {
  std::set<Param> fields;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(',', start);
    // Each comma-separated name is trimmed and lowercased and must be a writable field; a name
    // given twice is kept once by the set.
    const std::string name = Lower(Trimmed(text.substr(start, end - start)));
    const ParamRow* row = WritableRow(name);
    if (!row) {
      throw UsageError(
          Text("cli.plan.not_writable",
               {{"option", option}, {"name", name}, {"fields", WritableFieldNames()}}));
    }
    fields.insert(row->id);
    // The last name has no comma after it; substr with npos takes the rest of the text.
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

std::vector<PlanRow> ReadPlan(const std::string& path) {
  std::error_code error;
  // Only regular files are read; a folder or a missing path gets the same message.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw UsageError(Text("cli.plan.no_file", {{"path", path}}));
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw UsageError(Text("cli.plan.cannot_read",
                          {{"path", path}, {"error", file.errorString().toStdString()}}));
  }
  const QByteArray data = file.readAll();
  const QByteArray start = data.trimmed();
  std::vector<PlanRow> plan;
  try {
    // A first non-blank byte of [ or { selects JSON; anything else is read as CSV, including a
    // JSON file that starts with a byte-order mark.
    plan = start.startsWith('[') || start.startsWith('{') ? JsonPlan(data, path)
                                                          : CsvPlan(data.toStdString(), path);
  } catch (const UsageError&) {
    throw;
  }
  // A plan that names no module is refused, such as a CSV holding only its header.
  if (plan.empty()) throw UsageError(Text("cli.plan.empty", {{"path", path}}));
  CheckDistinct(plan, path);
  return plan;
}

const PlanRow* RowFor(const std::vector<PlanRow>& plan, const std::string& mac,
                      const std::string& ip) {
  for (const auto& row : plan) {
    // MAC matches ignore letter case and are tried over all rows before any IP match, so a row by
    // MAC wins over a row by IP for the same module.
    if (!row.mac.empty() && Lower(row.mac) == Lower(mac)) return &row;
  }
  for (const auto& row : plan) {
    // Rows that give a MAC are never matched by IP.
    if (row.mac.empty() && row.ip == ip) return &row;
  }
  return nullptr;
}

}  // namespace tovik::cli
