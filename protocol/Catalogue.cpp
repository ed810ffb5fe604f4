/*
 * Adds runtime lookups over the constexpr catalogue rows. It finds a row by its JSON key and
 * builds every row's message ids once, handing out pointers that stay valid for the program's
 * life. It also composes the AT query and set commands and writes a control's list index back into
 * the matching part of a ParamValue. The shared choice lists and the two non-parameter commands
 * are exposed through plain accessors.
 */
#include "protocol/Catalogue.h"

#include <algorithm>

namespace tovik {

namespace {

// The link test has no button log (nullptr), because only the transmit tick sends it.
constexpr CommandRow kLinkTest{"AT", "step.link.sent", nullptr, "step.link.ok", "step.link.failed"};
constexpr CommandRow kFactoryDefault{"AT+DEFAULT", "step.default.sent", "step.default.button",
                                     "step.default.ok", "step.default.failed"};

}  // namespace

// A linear scan comparing string contents; an unknown key gives nullptr.
const ParamRow* RowOfJsonKey(std::string_view key) {
  for (const auto& row : Catalogue()) {
    if (key == row.jsonKey) return &row;
  }
  return nullptr;
}

namespace {

// Relies on OptionHelp being the last RowText enumerator.
constexpr std::size_t kRowTextCount = static_cast<std::size_t>(RowText::OptionHelp) + 1;

// Only the part after the 12-character "help.option." prefix has '-' replaced, so "module-ip"
// becomes "help.option.module_ip".
std::string OptionHelpId(const char* option) {
  std::string id = std::string("help.option.") + option;
  std::replace(id.begin() + 12, id.end(), '-', '_');
  return id;
}

// An empty string means the row has no such text. For example, the version row's Set gives "",
// while the model row's Query gives "step.model.query".
std::string MakeTextId(const ParamRow& row, RowText which) {
  const std::string step = std::string("step.") + row.key;
  switch (which) {
    case RowText::Query:
      return step + ".query";
    case RowText::QueryOk:
      return step + ".query_ok";
    case RowText::QueryFailed:
      return step + ".query_failed";
    case RowText::Set:
      return Settable(row) ? step + ".set" : "";
    case RowText::SetOk:
      return Settable(row) ? step + ".set_ok" : "";
    case RowText::SetFailed:
      return Settable(row) ? step + ".set_failed" : "";
    case RowText::Field:
      return std::string("field.") + row.key;
    case RowText::Label:
      return std::string("window.label.") + row.key;
    case RowText::OptionHelp:
      return row.option ? OptionHelpId(row.option) : "";
  }
  return "";
}

// The ids are made once and kept for the program's life, so that callers may hold them as the
// fixed ids they are.
using RowTextIds = std::array<std::array<std::string, kRowTextCount>, kParamCount>;
RowTextIds MakeTextIds() {
  RowTextIds ids;
  for (const auto& row : Catalogue()) {
    for (std::size_t i = 0; i < kRowTextCount; ++i) {
      // Indexed by row.id, which the header's static_assert makes equal to the row's position.
      ids[static_cast<std::size_t>(row.id)][i] = MakeTextId(row, static_cast<RowText>(i));
    }
  }
  return ids;
}

}  // namespace

const char* TextIdOf(const ParamRow& row, RowText which) {
  // Built on the first call. Because the strings are never changed or freed afterwards, the
  // returned c_str pointers stay valid.
  static const RowTextIds ids = MakeTextIds();
  const std::string& id = ids[static_cast<std::size_t>(row.id)][static_cast<std::size_t>(which)];
  return id.empty() ? nullptr : id.c_str();
}

std::string QueryCommand(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=?";
}

std::string SetPrefix(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=";
}

// The whole value's list comes from the row's codec, while the UART parts use the shared lists
// whatever the row.
std::span<const char* const> PartList(const ParamRow& row, Part part) {
  switch (part) {
    case Part::Whole:
      return row.codec->Choices();
    case Part::Baud:
      return kBaudRates;
    case Part::DataBits:
      return kDataBits;
    case Part::StopBits:
      return kStopBits;
    case Part::Parity:
      return kParities;
  }
  return {};
}

void PutPartIndex(const ParamRow& row, Part part, int index, ParamValue& value) {
  const auto list = PartList(row, part);
  // An index outside the list leaves value unchanged.
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  switch (part) {
    case Part::Whole:
      value.choice = index;
      break;
    case Part::Baud:
      value.text = list[static_cast<std::size_t>(index)];
      break;
    case Part::DataBits:
      // Takes the entry's first digit, so index 1 ("9") stores 9.
      value.dataBits = list[static_cast<std::size_t>(index)][0] - '0';
      break;
    case Part::StopBits:
      // Stop bits and parity keep the list index itself, so index 2 stands for "1.5" stop bits.
      value.stopBits = index;
      break;
    case Part::Parity:
      value.parity = index;
      break;
  }
}

std::span<const char* const> WorkModeList() {
  return kWorkModes;
}
std::span<const char* const> DhcpList() {
  return kDhcpModes;
}
std::span<const char* const> BaudRateList() {
  return kBaudRates;
}
std::span<const char* const> DataBitList() {
  return kDataBits;
}
std::span<const char* const> StopBitList() {
  return kStopBits;
}
std::span<const char* const> ParityList() {
  return kParities;
}

const CommandRow& LinkTest() {
  return kLinkTest;
}
const CommandRow& FactoryDefault() {
  return kFactoryDefault;
}

}  // namespace tovik
