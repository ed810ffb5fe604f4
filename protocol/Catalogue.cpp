#include "protocol/Catalogue.h"

namespace tovik {

namespace {

constexpr CommandRow kLinkTest{"AT",    pcSendAT,       pcWaitAT,          "step.link.sent",
                               nullptr, "step.link.ok", "step.link.failed"};
constexpr CommandRow kFactoryDefault{"AT+DEFAULT",         pcSendDefault,         pcWaitDefault,
                                     "step.default.sent",  "step.default.button", "step.default.ok",
                                     "step.default.failed"};

}  // namespace

const ParamRow* RowOfCode(std::uint16_t code) {
  for (const auto& row : Catalogue()) {
    if (code == row.sendCode || code == QueryWaitCode(row)) return &row;
    if (Settable(row) && code == SetWaitCode(row)) return &row;
  }
  return nullptr;
}

const ParamRow* RowOfJsonKey(std::string_view key) {
  for (const auto& row : Catalogue()) {
    if (key == row.jsonKey) return &row;
  }
  return nullptr;
}

std::optional<Param> NextOneKey(Param param) {
  const auto rows = Catalogue();
  for (auto i = static_cast<std::size_t>(param) + 1; i < rows.size(); ++i) {
    if (rows[i].oneKey) return rows[i].id;
  }
  return std::nullopt;
}

std::string QueryCommand(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=?";
}

std::string SetPrefix(const ParamRow& row) {
  return std::string("AT+") + row.keyword + "=";
}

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
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  switch (part) {
    case Part::Whole:
      value.choice = index;
      break;
    case Part::Baud:
      value.text = list[static_cast<std::size_t>(index)];
      break;
    case Part::DataBits:
      value.dataBits = list[static_cast<std::size_t>(index)][0] - '0';
      break;
    case Part::StopBits:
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
