#pragma once
// What to write to whom: the fields a user chooses (--only, --except), and a plan file that gives
// each module its own values, keyed by its module address or its current IP. Everything here is
// checked before a socket is opened, like the options.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/Params.h"
#include "batch/PlanText.h"
#include "platform/Texts.h"

namespace tovik {

// The fields a write stores (the one-key write's), by their names; "model,name" -> {Model, Name}.
// Throws UsageError naming `option` for an unknown or read-only field.
std::set<Param> ParseFieldList(const std::string& option, const std::string& text);
std::string WritableFieldNames();

// One module's values in a plan.
struct PlanRow {
  std::string mac;  // module address, as search lists it (matched in any case); and/or
  std::string ip;   // the module's current IP (with a mac: where that module must answer from)
  Settings settings;
  std::string where;  // "fleet.csv line 3", for messages
};

// A plan: CSV with a header of field names and a mac or ip column, or JSON as `read --json` prints
// it (an array of objects with mac or ip and params; typed or text values). Empty cells and nulls
// leave the field untouched; read-only fields (version, and mac beside the key) are ignored.
// The CSV's cells are separated by commas, semicolons or tabs, whichever the header line uses; a
// cell is read back as PlanCsvCell wrote it; rows of separators and blanks only are skipped. The
// bytes are read as PlanText reads them (UTF-8, UTF-16 with its mark, or GBK, told or guessed).
// Throws UsageError: unknown columns, bad values, a module listed twice, one module IP for two.
// Refused before it is read whole: a file over kPlanMaxBytes or with more than kPlanMaxRows rows,
// and a name that holds no regular file (a pipe would block the read for good).
std::vector<PlanRow> ReadPlan(const std::string& path, std::optional<Message>* note = nullptr,
                              PlanEncoding encoding = PlanEncoding::Guess);
// The same from the file's bytes; `path` names it in messages.
std::vector<PlanRow> ParsePlan(std::string data, const std::string& path,
                               std::optional<Message>* note = nullptr,
                               PlanEncoding encoding = PlanEncoding::Guess);

// A value as `read --csv` writes it in a cell, so that a spreadsheet shows it and does not run it,
// and the plan reader takes exactly the value back: control bytes escaped as the text output
// escapes them (a backslash doubled); a leading apostrophe before a value a spreadsheet would take
// for a formula (one that begins with = + - @, a tab or a CR); quotes around a value that holds a
// separator or a quote, or blanks at an end.
std::string PlanCsvCell(const std::string& value);

// The row for a module found at `ip` with address `mac`, if the plan has one.
const PlanRow* RowFor(const std::vector<PlanRow>& plan, const std::string& mac,
                      const std::string& ip);

}  // namespace tovik
