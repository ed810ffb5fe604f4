#pragma once
// What a command prints for a module: text (one "field = value" line per parameter, or one line
// per change) and typed JSON (numbers as numbers, DHCP as a boolean, the UART settings and the work
// mode as objects), with the same field names in both. kFormatVersion goes into every JSON object
// so that a script can tell this shape from another.

#include <string>
#include <vector>

#include "cli/Json.h"
#include "cli/Runner.h"

namespace tovik::cli {

inline constexpr int kFormatVersion = 2;

// One parameter's value, typed; null when it was not read.
Json FieldJson(Param param, const ModuleValues& values);
Json ValuesJson(const ModuleValues& values);
Json ResultJson(const ModuleResult& r, const std::string& serialDevice);
void PrintJson(const std::vector<ModuleResult>& results, const std::string& serialDevice);
// `first` tracks the blank line between read blocks.
void PrintResultText(const ModuleResult& r, const std::string& serialDevice, bool& first);
std::string FieldList(const std::vector<Param>& fields);
// The values read as CSV with exactly the columns a write plan takes (mac, then the fields a write
// stores), one line per module read, so that `write --plan` takes the file back as it is.
// `excel`: UTF-8 with a byte-order mark and CRLF line ends, as a spreadsheet opens it in any
// language; `gbk`: in GBK (CP936) for older tools (UTF-8 with its mark, and a note, should a value
// have no GBK form). The plan reader takes each back exactly.
void PrintCsv(const std::vector<ModuleResult>& results, bool excel = false, bool gbk = false);
// verify --csv: one line per field that differs (mac, ip, field, asked, module).
void PrintDifferencesCsv(const std::vector<ModuleResult>& results);

}  // namespace tovik::cli
