// The files written for their readers that list the catalogue's rows, held to the rows: the manual
// pages, the Ansible collection, the Wireshark dissector and the simulator's model. Generated, they
// would be unreadable in the tree (a man page, a Python module, a Lua script) or would no longer
// be a second opinion (the simulator); so a row added to the catalogue and missing from one of
// them, or a name one of them lists beyond the rows, fails here by its name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Catalogue.h"
#include "sim/Module.h"

namespace tovik {
namespace {

using Names = std::vector<std::string>;

// What `listed` lacks of the rows' `expected` names and what it names beyond them; empty when the
// two agree in order too.
std::string Mismatch(const Names& listed, const Names& expected) {
  auto absent = [](const Names& from, const Names& in) {
    std::string names;
    for (const auto& name : from) {
      if (std::find(in.begin(), in.end(), name) == in.end()) names += " " + name;
    }
    return names;
  };
  const std::string missing = absent(expected, listed), extra = absent(listed, expected);
  std::string says;
  if (!missing.empty()) says = "missing:" + missing;
  if (!extra.empty()) says += (says.empty() ? "extra:" : "; extra:") + extra;
  if (says.empty() && listed != expected) says = "not in the rows' order, or named twice";
  return says;
}

// The names the rows give in one of their columns (nullptr: the row has none there).
template <class Column>
Names RowNames(Column column) {
  Names names;
  for (const auto& row : Catalogue()) {
    if (const char* name = column(row)) names.push_back(name);
  }
  return names;
}

Names Fields() {
  return RowNames([](const ParamRow& row) { return row.jsonKey; });
}
// The fields a write stores: those with an option.
Names WritableFields() {
  return RowNames([](const ParamRow& row) { return row.option ? row.jsonKey : nullptr; });
}
Names Options() {
  return RowNames([](const ParamRow& row) { return row.option; });
}
Names Keywords() {
  return RowNames([](const ParamRow& row) { return row.keyword; });
}

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names a text lists after `start` up to `end`: words of letters, digits and '_'.
Names ListedNames(const std::string& text, const std::string& start, char end) {
  Names names;
  const auto at = text.find(start);
  if (at == std::string::npos) return names;
  const auto stop = text.find(end, at + start.size());
  std::string name;
  for (auto i = at + start.size(); i <= stop && i < text.size(); ++i) {
    const char c = text[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  return names;
}

// The lines of a man page's section (from ".SH title" to the next .SH or .SS) that follow a .TP:
// the tags of its entries.
Names EntryTags(const std::string& page, const std::string& title) {
  Names tags;
  std::istringstream lines(page);
  std::string line;
  bool inSection = false, afterTp = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) inSection = line == ".SH " + title;
    if (inSection && afterTp) tags.push_back(line);
    afterTp = line == ".TP";
  }
  return tags;
}

// The bold names of a man page line (.B, or the odd words of .BR).
Names BoldNames(const std::string& line) {
  Names names;
  std::istringstream words(line);
  std::string macro, word;
  words >> macro;
  for (int i = 0; words >> std::quoted(word); ++i) {
    if (macro == ".B" || i % 2 == 0) names.push_back(word);
  }
  return names;
}

// The long options a man page line names ("\-\-module\-ip" is --module-ip), without "--".
Names LongOptions(const std::string& line) {
  Names options;
  static const std::regex option(R"(\\-\\-((?:[a-z]|\\-)+))");
  for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
    options.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  }
  return options;
}

TEST(ListedFields, TheCommandLinesManualPageNamesEveryRow) {
  const std::string page = SourceFile("docs/tovik-cli.1");
  ASSERT_FALSE(page.empty()) << "docs/tovik-cli.1";
  Names fields;
  for (const auto& tag : EntryTags(page, "FIELDS")) {
    for (auto& name : BoldNames(tag)) fields.push_back(name);
  }
  EXPECT_EQ(Mismatch(fields, Fields()), "") << "FIELDS";
  EXPECT_EQ(Mismatch(ListedNames(page, "write stores (", ')'), WritableFields()), "")
      << "read --csv's columns";
  Names options;
  for (const auto& tag : EntryTags(page, "VALUES (write)")) {
    for (auto& option : LongOptions(tag)) {
      if (option != "config") options.push_back(option);
    }
  }
  EXPECT_EQ(Mismatch(options, Options()), "") << "VALUES (write)";
}

// The simulator keeps a model of its own, as a second opinion: it knows the keywords the rows
// send, and its manual page says which --set takes (its --help takes them from the model).
TEST(ListedFields, TheSimulatorKnowsEveryKeyword) {
  const Names model(sim::kKeywords.begin(), sim::kKeywords.end());
  EXPECT_EQ(Mismatch(model, Keywords()), "") << "sim/Module.h";
  const std::string page = SourceFile("docs/tovik-sim.1");
  ASSERT_FALSE(page.empty()) << "docs/tovik-sim.1";
  EXPECT_EQ(Mismatch(ListedNames(page, "Factory value of a parameter (", ';'), Keywords()), "")
      << "tovik-sim.1, --set";
}

// The Python type an Ansible option of a field takes: a number or a boolean as such, the rest
// as it comes (text checked to be text; a choice or the UART settings also as an object).
std::string AnsibleType(const ParamRow& row) {
  switch (row.codec->Json()) {
    case JsonForm::Number:
      return "int";
    case JsonForm::Switch:
      return "bool";
    default:
      return "raw";
  }
}

// The collection's one list of fields, its text fields, and module_config's options and their
// documentation.
TEST(ListedFields, TheAnsibleCollectionTakesEveryWritableField) {
  const std::string shared = SourceFile("ansible/plugins/module_utils/tovik_cli.py");
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(Mismatch(ListedNames(shared, "\nVALUE_FIELDS = [", ']'), WritableFields()), "")
      << "VALUE_FIELDS";
  // The module's own address and its current IP are text too.
  Names text = {"mac", "ip"};
  for (const auto& row : Catalogue()) {
    if (row.option && row.codec->Json() == JsonForm::Text) text.push_back(row.jsonKey);
  }
  EXPECT_EQ(Mismatch(ListedNames(shared, "\nTEXT_FIELDS = [", ']'), text), "") << "TEXT_FIELDS";

  const std::string module = SourceFile("ansible/plugins/modules/module_config.py");
  ASSERT_FALSE(module.empty());
  const auto specAt = module.find("\ndef argument_spec():");
  ASSERT_NE(specAt, std::string::npos);
  const std::string spec = module.substr(specAt, module.find("\n\n", specAt + 1) - specAt);
  static const std::regex entry(R"(\n        (\w+)=dict\(type='(\w+)'\))");
  Names taken;
  for (std::sregex_iterator it(spec.begin(), spec.end(), entry), end; it != end; ++it) {
    const std::string name = (*it)[1];
    if (name == "mac" || name == "ip" || name == "serial" || name == "baud") continue;
    taken.push_back(name);
    if (const ParamRow* row = RowOfJsonKey(name)) {
      EXPECT_EQ((*it)[2].str(), AnsibleType(*row)) << "argument_spec: " << name;
    }
  }
  EXPECT_EQ(Mismatch(taken, WritableFields()), "") << "module_config's argument_spec";
  for (const auto& row : Catalogue()) {
    if (!row.option) continue;
    const auto at = module.find(std::string("\n  ") + row.jsonKey + ":\n");
    ASSERT_NE(at, std::string::npos) << "module_config documents no option " << row.jsonKey;
    const auto type = module.find("\n    type: ", at);
    EXPECT_EQ(module.substr(type + 11, module.find('\n', type + 1) - type - 11), AnsibleType(row))
        << "documented type of " << row.jsonKey;
  }
}

// The dissector's table of keywords: each row's keyword with the form its value reads in.
TEST(ListedFields, TheDissectorReadsEveryKeywordInItsForm) {
  const std::string lua = SourceFile("data/tovik.lua");
  const auto at = lua.find("\nlocal keywords = {\n");
  ASSERT_NE(at, std::string::npos) << "data/tovik.lua: no keyword table";
  const std::string table = lua.substr(at, lua.find("\n}\n", at) - at);
  static const std::regex line(R"(\n  ([A-Z]+) = \{([^}]*)\},)");
  static const std::regex key(R"((\w+) =)");
  Names keywords;
  for (std::sregex_iterator it(table.begin(), table.end(), line), end; it != end; ++it) {
    const std::string keyword = (*it)[1], body = (*it)[2];
    keywords.push_back(keyword);
    Names forms;
    for (std::sregex_iterator k(body.begin(), body.end(), key); k != end; ++k) {
      if ((*k)[1] != "field") forms.push_back((*k)[1]);
    }
    std::sort(forms.begin(), forms.end());
    const auto rows = Catalogue();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const ParamRow& r) { return r.keyword == keyword; });
    if (row == rows.end()) continue;  // named below
    Names expected;
    if (row->codec->MaxBytes() > 0) expected.push_back("cp936");  // a byte limit in CP936
    if (!row->codec->Choices().empty()) expected.push_back("digits");
    if (row->form == ReplyForm::Uart) expected.push_back("uart");
    if (row->form == ReplyForm::Uart || row->form == ReplyForm::Line) expected.push_back("whole");
    EXPECT_EQ(forms, expected) << keyword;
  }
  EXPECT_EQ(Mismatch(keywords, Keywords()), "") << "data/tovik.lua's keyword table";
}

}  // namespace
}  // namespace tovik
