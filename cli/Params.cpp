#include "cli/Params.h"

#include <filesystem>

#include "app/IniFile.h"
#include "app/Umain.h"
#include "cli/Options.h"
#include "platform/Encoding.h"

namespace tovik::cli {

const std::vector<ParamField>& ParamFields() {
  static const std::vector<ParamField> fields = {
      {"model", "model", &ModuleParams::model, true},
      {"gateway", "gateway", &ModuleParams::gateway, true},
      {"mask", "mask", &ModuleParams::mask, true},
      {"module-ip", "module_ip", &ModuleParams::moduleIp, true},
      {"dip", "dip", &ModuleParams::dip, true},
      {"port", "port", &ModuleParams::port, true},
      {"dport", "dport", &ModuleParams::dport, true},
      {"dhcp", "dhcp", &ModuleParams::dhcp, true},
      {"name", "name", &ModuleParams::name, true},
      {"uart", "uart", &ModuleParams::uart, true},
      {"mac", "mac", &ModuleParams::mac, false},
      {"version", "version", &ModuleParams::version, false},
  };
  return fields;
}

ModuleParams Snapshot(const TFrmMain& form) {
  ModuleParams p;
  p.model = form.Cmb_Model->Text();
  p.gateway = form.Edt_GATEWAY->Text();
  p.mask = form.Edt_MASK->Text();
  p.moduleIp = form.Edt_IP->Text();
  p.dip = form.Edt_DIP->Text();
  p.port = form.Edt_Port->Text();
  p.dport = form.Edt_DPort->Text();
  switch (form.DCHP_Model->ItemIndex()) {
    case 0:
      p.dhcp = "off";
      break;
    case 1:
      p.dhcp = "on";
      break;
    default:
      p.dhcp = form.DCHP_Model->Text();
      break;
  }
  p.name = form.Edt_Name->Text();
  p.uart = form.Cmb_Baud->Text() + "," + form.Cmb_DataBit->Text() + "," + form.Cmb_StopBit->Text() +
           "," + form.Cmb_Parity->Text();
  p.mac = form.Edt_MAC->Text();
  p.version = form.LaVersion->Text();
  return p;
}

void Settings::Overlay(const Settings& later) {
  auto take = [](auto& mine, const auto& theirs) {
    if (theirs) mine = theirs;
  };
  take(model, later.model);
  take(gateway, later.gateway);
  take(mask, later.mask);
  take(moduleIp, later.moduleIp);
  take(dip, later.dip);
  take(port, later.port);
  take(dport, later.dport);
  take(dhcp, later.dhcp);
  take(name, later.name);
  take(baud, later.baud);
  take(dataBits, later.dataBits);
  take(stopIndex, later.stopIndex);
  take(parityIndex, later.parityIndex);
}

bool Settings::Empty() const {
  return !model && !gateway && !mask && !moduleIp && !dip && !port && !dport && !dhcp && !name &&
         !baud && !dataBits && !stopIndex && !parityIndex;
}

void Apply(TFrmMain& form, const Settings& s) {
  if (s.model) form.Cmb_Model->SetItemIndex(*s.model);
  if (s.gateway) form.Edt_GATEWAY->SetText(*s.gateway);
  if (s.mask) form.Edt_MASK->SetText(*s.mask);
  if (s.moduleIp) form.Edt_IP->SetText(*s.moduleIp);
  if (s.dip) form.Edt_DIP->SetText(*s.dip);
  if (s.port) form.Edt_Port->SetText(*s.port);
  if (s.dport) form.Edt_DPort->SetText(*s.dport);
  if (s.dhcp) form.DCHP_Model->SetItemIndex(*s.dhcp);
  if (s.name) form.Edt_Name->SetText(*s.name);
  // The module's read-back puts the rate into the box as text; choosing by text keeps both ways
  // alike.
  if (s.baud) form.Cmb_Baud->SetText(*s.baud);
  if (s.dataBits) form.Cmb_DataBit->SetText(*s.dataBits);
  if (s.stopIndex) form.Cmb_StopBit->SetItemIndex(*s.stopIndex);
  if (s.parityIndex) form.Cmb_Parity->SetItemIndex(*s.parityIndex);
}

namespace {

// Why `path` cannot serve as a configuration file, or nothing when it is a regular file (a link to
// one counts as one).
std::optional<std::string> NotAFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  switch (status.type()) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::not_found:
      return "no such file";
    case fs::file_type::directory:
      return "a folder, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device, not a file";
    case fs::file_type::fifo:
      return "a pipe, not a file";
    case fs::file_type::socket:
      return "a socket, not a file";
    default:
      return error ? error.message() : std::string("not a regular file");
  }
}

}  // namespace

Settings ReadConfigFile(const std::string& path) {
  if (auto why = NotAFile(path)) throw UsageError("--config: " + *why + ": " + path);
  IniFile file(path);
  Settings s;
  try {
    auto value = [&](const char* key) -> std::optional<std::string> {
      auto bytes = file.ReadString("CFG", key);
      if (!bytes) return std::nullopt;
      return Cp936ToUtf8(*bytes);
    };
    const std::string where = path + ": ";
    auto index = [&](const char* key, int max) -> std::optional<int> {
      auto v = value(key);
      if (!v) return std::nullopt;
      return CheckNumber(where + key, *v, 0, max);
    };
    auto address = [&](const char* key) -> std::optional<std::string> {
      auto v = value(key);
      if (!v) return std::nullopt;
      return CheckIPv4(where + key, *v);
    };
    auto port = [&](const char* key) -> std::optional<std::string> {
      auto v = value(key);
      if (!v) return std::nullopt;
      CheckNumber(where + key, *v, 0, 65535);
      return *v;
    };
    // The keys as the window writes them (MyClass's table), in its order.
    const auto& keys = TMYCLASS::ConfigKeys;
    s.model = index(keys[0], static_cast<int>(ModelNames().size()) - 1);
    s.gateway = address(keys[1]);
    s.mask = address(keys[2]);
    s.moduleIp = address(keys[3]);
    s.dip = address(keys[4]);
    s.port = port(keys[5]);
    s.dport = port(keys[6]);
    if (auto baud = index(keys[7], static_cast<int>(BaudRates().size()) - 1)) {
      s.baud = BaudRates()[static_cast<std::size_t>(*baud)];
    }
    if (auto data = index(keys[8], 1)) s.dataBits = *data == 0 ? "8" : "9";
    s.stopIndex = index(keys[9], static_cast<int>(StopBitNames().size()) - 1);
    s.parityIndex = index(keys[10], static_cast<int>(ParityNames().size()) - 1);
    if (s.Empty()) throw UsageError(path + ": no [CFG] section with the window's keys");
  } catch (const IniFileError& e) {
    throw UsageError("cannot read " + e.Path() + ": " + e.Reason());
  }
  return s;
}

std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module) {
  std::vector<Difference> differences;
  for (const auto& field : ParamFields()) {
    if (!field.written) continue;
    if (asked.*field.member != module.*field.member) {
      differences.push_back({field.name, asked.*field.member, module.*field.member});
    }
  }
  return differences;
}

}  // namespace tovik::cli
