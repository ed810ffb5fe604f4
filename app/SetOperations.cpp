#include <optional>
#include <string>

#include "app/Guard.h"
#include "app/ParamControls.h"
#include "app/Umain.h"
#include "platform/Encoding.h"
#include "platform/Texts.h"

// The set buttons and the factory default: each takes its value from its control, checks it and has
// the module session send the set command; the session's events (WindowEvents.cpp) do the rest. A
// value the module could not take is refused with a box naming the field, and nothing changes.

namespace tovik {

namespace {

std::string NotEncodableText(const std::string& field) {
  return Text("set.not_encodable", {{"field", Text(field)}});
}

void Refuse(TFrmMain& f, const std::string& text) {
  f.Application.MessageBox(text, Text("box.notice"), BoxButtons::Ok, BoxIcon::Stop);
}

// The digit of a box's list choice. Typed text chooses no line; "0" minus one is no argument a
// module knows, so it is refused instead of sent.
std::optional<std::string> ChoiceDigit(TFrmMain& f, const TComboBox* box,
                                       const std::string& field) {
  if (box->ItemIndex() < 0) {
    Refuse(f, Text("set.choose_from_list", {{"field", Text(field)}}));
    return std::nullopt;
  }
  return std::string(1, static_cast<char>('0' + box->ItemIndex()));
}

// A typed value as it will be sent; refused when CP936 has no bytes for one of its characters.
std::optional<std::string> Encodable(TFrmMain& f, const std::string& text,
                                     const std::string& field) {
  if (!Utf8ToCp936(text)) {
    Refuse(f, NotEncodableText(field));
    return std::nullopt;
  }
  return text;
}

// The first character (UTF-8 sequence) of a text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t width = lead < 0x80    ? 1
                            : lead >= 0xF0 ? 4
                            : lead >= 0xE0 ? 3
                            : lead >= 0xC0 ? 2
                                           : 1;
  return text.substr(0, width);
}

// Tells the operator why the session did not send; true when it did.
bool Sent(TFrmMain& f, SetRefusal refusal, const char* field) {
  switch (refusal) {
    case SetRefusal::None:
      return true;
    case SetRefusal::NotEncodable:
      Refuse(f, NotEncodableText(field));
      return false;
    case SetRefusal::TooLong:
      Refuse(f, Text("set.too_long", {{"field", Text(field)}}));
      return false;
    case SetRefusal::AddressTooLong:
      Refuse(f, Text("set.address_too_long"));
      return false;
  }
  return false;
}

void RunSet(TFrmMain& f, Param param, const std::optional<std::string>& argument) {
  if (!argument) return;
  if (!Sent(f, f.Session().Set(param, *argument), TextIdOf(RowOf(param), RowText::Field))) return;
  // The module the frame went to is the one a later factory default goes to.
  if (f.MyClass.SelectedModule >= 0) f.MyClass.SelectedMac = f.MyClass.GetSelectedMac();
}

// The argument one control gives for its part of the value; nullopt after a refusal.
std::optional<std::string> PartArgument(TFrmMain& f, const ControlRow& control,
                                        const std::string& field) {
  if (auto* edit = ControlNamed<TEdit>(f, control.control)) {
    return Encodable(f, edit->Text(), field);
  }
  const TComboBox* box = ControlNamed<TComboBox>(f, control.control);
  if (!box) return std::nullopt;
  switch (control.part) {
    case Part::Baud:
      return Encodable(f, box->Text(), field);
    case Part::DataBits: {
      const std::string dataBits = FirstCharacter(box->Text());
      if (dataBits.empty()) {
        Refuse(f, Text("set.choose_from_list", {{"field", Text(field)}}));
        return std::nullopt;
      }
      return Encodable(f, dataBits, field);
    }
    default:
      return ChoiceDigit(f, box, field);
  }
}

// The set command's argument from the parameter's controls, their parts joined by commas (the
// UART settings: "baud,data,stop,parity"); nullopt after a refusal.
std::optional<std::string> ArgumentFromControls(TFrmMain& f, const ParamRow& row) {
  std::string argument;
  bool first = true;
  for (const ControlRow& control : row.controls) {
    auto part =
        PartArgument(f, control, control.field ? control.field : TextIdOf(row, RowText::Field));
    if (!part) return std::nullopt;
    argument += (first ? "" : ",") + *part;
    first = false;
  }
  return argument;
}

// A value a module keeps only so many bytes of is judged before the target.
bool FitsModule(TFrmMain& f, const ParamRow& row) {
  const std::size_t maxBytes = row.codec->MaxBytes();
  if (maxBytes == 0) return true;
  const TEdit* edit = ControlNamed<TEdit>(f, row.controls.front().control);
  if (!edit) return true;
  auto bytes = Utf8ToCp936(edit->Text());
  if (!bytes) {
    Refuse(f, NotEncodableText(TextIdOf(row, RowText::Field)));
    return false;
  }
  if (!row.codec->Fits(bytes->size())) {
    Refuse(f, Text("set.value_too_long", {{"field", Text(TextIdOf(row, RowText::Field))},
                                          {"bytes", std::to_string(maxBytes)}}));
    return false;
  }
  return true;
}

void RunSetOf(TFrmMain& f, Param param) {
  const ParamRow& row = RowOf(param);
  if (!FitsModule(f, row)) return;
  if (!HasTarget(f)) return;
  RunSet(f, param, ArgumentFromControls(f, row));
}

}  // namespace

// Every set button sets its parameter from its controls.
#define TOVIK_SET_CLICK(param, button) \
  void TFrmMain::button##Click() {     \
    RunSetOf(*this, Param::param);     \
  }
#define TOVIK_ROW_SET_CLICK(param, label, kind, value, query, set, content) \
  TOVIK_SET_CLICK(param, set)
TOVIK_PARAM_CONTROLS(TOVIK_ROW_SET_CLICK, TOVIK_NO_PARAM_BUTTON, TOVIK_SET_CLICK)
#undef TOVIK_ROW_SET_CLICK
#undef TOVIK_SET_CLICK

void TFrmMain::But_DefaultClick() {
  if (!HasTarget(*this)) return;
  Sent(*this, session_->FactoryDefault(), "");
}

}  // namespace tovik
