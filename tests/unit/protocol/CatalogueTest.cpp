// The parameter catalogue against the places that read it by name: the window's controls, the
// command table and CFG.ini keys, and each value's codec (the files people read that list the rows
// are held to them in ListedFieldsTest).

#include <gtest/gtest.h>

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
