// The parameter catalogue against the places that read it by name: the window's controls, the
// command table and CFG.ini keys, the manual page's field list, and each value's codec.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "app/Mylib.h"
#include "app/ParamControls.h"
#include "protocol/Catalogue.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

using CatalogueControls = FormFixture;

// A control found by name shows what its part needs: a list part or a list value a combo box,
// a text an edit box; the set button is a button.
TEST_F(CatalogueControls, EveryNamedControlIsAComponentOfTheRightKind) {
  for (const auto& row : Catalogue()) {
    SCOPED_TRACE(row.jsonKey);
    ASSERT_FALSE(row.controls.empty());
    for (const ControlRow& control : row.controls) {
      SCOPED_TRACE(control.control);
      const bool list = !PartList(row, control.part).empty();
      EXPECT_EQ(ControlNamed<TComboBox>(*form, control.control) != nullptr, list);
      EXPECT_EQ(ControlNamed<TEdit>(*form, control.control) != nullptr, !list);
    }
    EXPECT_EQ(ControlNamed<TButton>(*form, row.setButton) != nullptr, Settable(row));
  }
}

TEST(Catalogue, CommandTableAndConfigKeysAreTheWindowsTables) {
  const std::vector<std::string> commands = {
      "AT\r\n",           "AT+SAVE\r\n",  "AT+DEFAULT\r\n", "AT+MODEL=?\r\n", "AT+MODEL=",
      "AT+GATEWAY=?\r\n", "AT+GATEWAY=",  "AT+MASK=?\r\n",  "AT+MASK=",       "AT+IP=?\r\n",
      "AT+IP=",           "AT+DIP=?\r\n", "AT+DIP=",        "AT+PORT=?\r\n",  "AT+PORT=",
      "AT+DPORT=?\r\n",   "AT+DPORT=",    "AT+UART=?\r\n",  "AT+UART=",       "AT+MAC=?\r\n",
      "AT+MAC="};
  const std::vector<std::string> keys = {"Model",   "GateWay", "Mask",   "IP",
                                         "DIP",     "Port",    "DPort",  "BaudRate",
                                         "DataBit", "StopBit", "Parity", "MAC"};
  EXPECT_EQ(std::vector<std::string>(TMYCLASS::CommandTable.begin(), TMYCLASS::CommandTable.end()),
            commands);
  EXPECT_EQ(std::vector<std::string>(TMYCLASS::ConfigKeys.begin(), TMYCLASS::ConfigKeys.end()),
            keys);
}

// The bold names of a man page line (.B, or the odd words of .BR).
std::vector<std::string> BoldNames(const std::string& line) {
  std::vector<std::string> names;
  std::istringstream words(line);
  std::string macro, word;
  words >> macro;
  for (int i = 0; words >> std::quoted(word); ++i) {
    if (macro == ".B" || i % 2 == 0) names.push_back(word);
  }
  return names;
}

TEST(Catalogue, ManualPageNamesEveryFieldInOrder) {
  std::ifstream page(std::string(TOVIK_SOURCE_DIR) + "/docs/tovik-cli.1");
  ASSERT_TRUE(page) << "docs/tovik-cli.1";
  std::vector<std::string> named;
  std::string line;
  bool inFields = false, afterTp = false;
  while (std::getline(page, line)) {
    if (line.rfind(".SH", 0) == 0) inFields = line == ".SH FIELDS";
    if (!inFields) continue;
    if (afterTp) {
      for (auto& name : BoldNames(line)) named.push_back(name);
    }
    afterTp = line == ".TP";
  }
  std::vector<std::string> fields;
  for (const auto& row : Catalogue()) fields.push_back(row.jsonKey);
  EXPECT_EQ(named, fields);
}

// The fields a write stores (the rows with an option), in row order.
std::vector<std::string> WritableFields() {
  std::vector<std::string> fields;
  for (const auto& row : Catalogue()) {
    if (row.option) fields.push_back(row.jsonKey);
  }
  return fields;
}

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names a text lists after `start` up to `end`: words of letters, digits and '_'.
std::vector<std::string> ListedNames(const std::string& text, const std::string& start, char end) {
  std::vector<std::string> names;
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

// The lists a person or a playbook reads elsewhere name the writable fields as the rows do.
TEST(Catalogue, AnsibleModuleAndManualListTheWritableFields) {
  const std::string ansible = SourceFile("ansible/plugins/modules/module_config.py");
  ASSERT_FALSE(ansible.empty());
  EXPECT_EQ(ListedNames(ansible, "\nVALUE_FIELDS = [", ']'), WritableFields());
  for (const auto& field : WritableFields()) {
    EXPECT_NE(ansible.find("        " + field + "=dict(type="), std::string::npos) << field;
    EXPECT_NE(ansible.find("\n  " + field + ":\n"), std::string::npos) << "documented: " << field;
  }
  // The segment module hands a plan's fields to tovik-cli by the same names.
  const std::string segment = SourceFile("ansible/plugins/modules/segment_config.py");
  EXPECT_EQ(ListedNames(segment, "\nVALUE_FIELDS = [", ']'), WritableFields());
  const std::string page = SourceFile("docs/tovik-cli.1");
  EXPECT_EQ(ListedNames(page, "write stores (", ')'), WritableFields());
}

// A value typed as its text form comes back as the same text, and is sent as its argument.
struct CodecCase {
  Param param;
  Given given;
  std::string typed, shown, argument;
};

TEST(Catalogue, TypedValuesAreShownAndSentInTheirRowsForms) {
  const CodecCase cases[] = {
      {Param::Model, Given::Option, "udp", "UDP", "2"},
      {Param::Model, Given::Plan, "3", "UDP_Server", "3"},
      {Param::Gateway, Given::Option, "10.0.0.1", "10.0.0.1", "10.0.0.1"},
      {Param::Port, Given::Plan, "0080", "80", "80"},
      {Param::DHCP, Given::Option, "ON", "on", "1"},
      {Param::DHCP, Given::Plan, "false", "off", "0"},
      {Param::Name, Given::Option, "车间一号", "车间一号", "车间一号"},
      {Param::UART, Given::Option, "9600,8,1.5,even", "9600,8,1.5,Even", "9600,8,2,2"},
  };
  for (const auto& c : cases) {
    const ParamRow& row = RowOf(c.param);
    SCOPED_TRACE(std::string(row.jsonKey) + " " + c.typed);
    Message why;
    const auto value = row.codec->Parse("--x", c.typed, c.given, why);
    ASSERT_TRUE(value) << TextIn(Language::English, why);
    EXPECT_EQ(row.codec->Text(*value), c.shown);
    EXPECT_EQ(row.codec->Argument(row, *value, why), c.argument) << TextIn(Language::English, why);
  }
}

TEST(Catalogue, RefusalsNameWhatWasTypedWhere) {
  const struct {
    Param param;
    Given given;
    std::string typed, refusal;
  } cases[] = {
      {Param::Model, Given::Option, "3",
       "--x: '3' is not a work mode (TCP_Server, TCP_Client, "
       "UDP, UDP_Server)"},
      {Param::Model, Given::Plan, "4", "--x takes a number from 0 to 3, not '4'"},
      {Param::DHCP, Given::Option, "true", "--x takes on or off, not 'true'"},
      {Param::Port, Given::Option, "65536", "--x takes a number from 0 to 65535, not '65536'"},
      {Param::Name, Given::Option, "一二三四五六七八",
       "--x: '一二三四五六七八' takes 16 bytes in CP936; at most 15 fit (a Chinese character "
       "takes 2)"},
      {Param::UART, Given::Plan, "9600,7,1,None", "--x: data bits are 8 or 9, not '7'"},
  };
  for (const auto& c : cases) {
    const ParamRow& row = RowOf(c.param);
    Message why;
    EXPECT_FALSE(row.codec->Parse("--x", c.typed, c.given, why)) << c.typed;
    EXPECT_EQ(TextIn(Language::English, why), c.refusal);
  }
}

// A name with a control character is refused when typed, taken from a plan (read --csv gives back
// what a module holds), and never sent: its set command could not carry it.
TEST(Catalogue, AControlCharacterIsTakenFromAPlanButNeverSent) {
  const ParamRow& row = RowOf(Param::Name);
  for (const std::string name : {"\tPump", "a\nb", "x\x7f"}) {
    Message why;
    EXPECT_FALSE(row.codec->Parse("--name", name, Given::Option, why)) << name;
    EXPECT_EQ(TextIn(Language::English, why), "--name: control characters are not allowed");
    const auto value = row.codec->Parse("--plan p", name, Given::Plan, why);
    ASSERT_TRUE(value) << name;
    EXPECT_EQ(value->text, name);
    EXPECT_FALSE(row.codec->Argument(row, *value, why)) << name;
    EXPECT_EQ(TextIn(Language::English, why),
              "name: the value holds a control character, which a set command cannot carry");
  }
}

}  // namespace
}  // namespace tovik
