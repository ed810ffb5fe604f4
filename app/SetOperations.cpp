#include <optional>
#include <string>

#include "app/Guard.h"
#include "app/Umain.h"
#include "platform/Encoding.h"
#include "platform/Texts.h"

// The set buttons and the factory default: each takes its value from its control, checks it and has
// the module session send the set command; the reply (Interpreter.cpp) does the rest. A value the
// module could not take is refused with a box naming the field, and nothing changes.

namespace tovik {

namespace {

constexpr std::size_t kMaxNameBytes = 15;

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
  if (!Sent(f, f.Session().Set(param, *argument), RowOf(param).field)) return;
  // The module the frame went to is the one a later factory default goes to.
  if (MyClass.SelectedModule >= 0) MyClass.SelectedMac = MyClass.GetSelectedMac();
}

void RunTextSet(TFrmMain& f, Param param, const TEdit* edit) {
  if (!HasTarget(f)) return;
  RunSet(f, param, Encodable(f, edit->Text(), RowOf(param).field));
}

void RunChoiceSet(TFrmMain& f, Param param, const TComboBox* box) {
  if (!HasTarget(f)) return;
  RunSet(f, param, ChoiceDigit(f, box, RowOf(param).field));
}

// "baud,data,stop,parity"; nullopt after a refusal.
std::optional<std::string> UartArgument(TFrmMain& f) {
  auto baud = Encodable(f, f.Cmb_Baud->Text(), "field.uart");
  if (!baud) return std::nullopt;
  const std::string dataBits = FirstCharacter(f.Cmb_DataBit->Text());
  if (dataBits.empty()) {
    Refuse(f, Text("set.choose_from_list", {{"field", Text("field.data_bits")}}));
    return std::nullopt;
  }
  if (!Encodable(f, dataBits, "field.data_bits")) return std::nullopt;
  auto stop = ChoiceDigit(f, f.Cmb_StopBit, "field.stop_bits");
  if (!stop) return std::nullopt;
  auto parity = ChoiceDigit(f, f.Cmb_Parity, "field.parity");
  if (!parity) return std::nullopt;
  return *baud + "," + dataBits + "," + *stop + "," + *parity;
}

}  // namespace

void TFrmMain::But_ModelClick() {
  RunChoiceSet(*this, Param::Model, Cmb_Model);
}
void TFrmMain::But_GATEWAYClick() {
  RunTextSet(*this, Param::Gateway, Edt_GATEWAY);
}
void TFrmMain::But_MASKClick() {
  RunTextSet(*this, Param::Mask, Edt_MASK);
}
void TFrmMain::But_IPClick() {
  RunTextSet(*this, Param::IP, Edt_IP);
}
void TFrmMain::But_DIPClick() {
  RunTextSet(*this, Param::DIP, Edt_DIP);
}
void TFrmMain::But_PortClick() {
  RunTextSet(*this, Param::Port, Edt_Port);
}
void TFrmMain::But_DPortClick() {
  RunTextSet(*this, Param::DPort, Edt_DPort);
}
void TFrmMain::But_SetMACClick() {
  RunTextSet(*this, Param::MAC, Edt_MAC);
}
void TFrmMain::But_SetDCHPClick() {
  RunChoiceSet(*this, Param::DHCP, DCHP_Model);
}

void TFrmMain::But_SetUARTClick() {
  if (!HasTarget(*this)) return;
  RunSet(*this, Param::UART, UartArgument(*this));
}

void TFrmMain::But_SetNameClick() {
  // The name is judged before the target: a module keeps at most 15 bytes of it.
  auto name = Utf8ToCp936(Edt_Name->Text());
  if (!name) {
    Refuse(*this, NotEncodableText(RowOf(Param::Name).field));
    return;
  }
  if (name->size() > kMaxNameBytes) {
    Refuse(*this, Text("set.name_too_long"));
    return;
  }
  RunTextSet(*this, Param::Name, Edt_Name);
}

void TFrmMain::But_DefaultClick() {
  if (!HasTarget(*this)) return;
  Sent(*this, session_->FactoryDefault(), "");
}

}  // namespace tovik
