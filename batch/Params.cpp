#include "batch/Params.h"

#include <filesystem>

#include "batch/Values.h"
#include "platform/Encoding.h"
#include "platform/IniFile.h"
#include "platform/Texts.h"
#include "protocol/Mylib.h"

namespace tovik {

namespace {

std::string ListName(std::span<const char* const> list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(index)];
}

std::string Text(const ModuleValues& values, Param p) {
  const auto& v = values[static_cast<std::size_t>(p)];
  return v ? v->text : std::string();
}

int Choice(const ModuleValues& values, Param p) {
  const auto& v = values[static_cast<std::size_t>(p)];
  return v ? v->choice : -1;
}

std::string UartText(const std::optional<ParamValue>& v) {
  if (!v) return ",,,";
  const std::string data = v->dataBits >= 0 && v->dataBits <= 9 ? std::to_string(v->dataBits) : "";
  return v->text + "," + data + "," + ListName(StopBitList(), v->stopBits) + "," +
         ListName(ParityList(), v->parity);
}

}  // namespace

ModuleParams Format(const ModuleValues& values) {
  ModuleParams p;
  for (const auto& row : Catalogue()) {
    std::string& text = p.text[static_cast<std::size_t>(row.id)];
    switch (row.id) {
      case Param::Model:
        text = ListName(WorkModeList(), Choice(values, row.id));
        break;
      case Param::DHCP: {
        const int choice = Choice(values, row.id);
        text = choice == 0 ? "off" : choice == 1 ? "on" : "";
        break;
      }
      case Param::UART:
        text = UartText(values[static_cast<std::size_t>(row.id)]);
        break;
      default:
        text = Text(values, row.id);
        break;
    }
  }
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

bool Settings::Gives(Param param) const {
  switch (param) {
    case Param::Model:
      return model.has_value();
    case Param::Gateway:
      return gateway.has_value();
    case Param::Mask:
      return mask.has_value();
    case Param::IP:
      return moduleIp.has_value();
    case Param::DIP:
      return dip.has_value();
    case Param::Port:
      return port.has_value();
    case Param::DPort:
      return dport.has_value();
    case Param::DHCP:
      return dhcp.has_value();
    case Param::Name:
      return name.has_value();
    case Param::UART:
      return baud || dataBits || stopIndex || parityIndex;
    default:
      return false;
  }
}

void Settings::Filter(const std::function<bool(Param)>& keep) {
  auto drop = [&](Param p, auto&... members) {
    if (!keep(p)) (members.reset(), ...);
  };
  drop(Param::Model, model);
  drop(Param::Gateway, gateway);
  drop(Param::Mask, mask);
  drop(Param::IP, moduleIp);
  drop(Param::DIP, dip);
  drop(Param::Port, port);
  drop(Param::DPort, dport);
  drop(Param::DHCP, dhcp);
  drop(Param::Name, name);
  drop(Param::UART, baud, dataBits, stopIndex, parityIndex);
}

ModuleValues Asked(const ModuleValues& held, const Settings& s) {
  ModuleValues asked = held;
  auto at = [&](Param p) -> ParamValue& {
    auto& v = asked[static_cast<std::size_t>(p)];
    if (!v) v = ParamValue{};
    return *v;
  };
  auto text = [&](Param p, const std::optional<std::string>& value) {
    if (value) at(p).text = *value;
  };
  if (s.model) at(Param::Model).choice = *s.model;
  text(Param::Gateway, s.gateway);
  text(Param::Mask, s.mask);
  text(Param::IP, s.moduleIp);
  text(Param::DIP, s.dip);
  text(Param::Port, s.port);
  text(Param::DPort, s.dport);
  if (s.dhcp) at(Param::DHCP).choice = *s.dhcp;
  text(Param::Name, s.name);
  text(Param::UART, s.baud);
  if (s.dataBits) at(Param::UART).dataBits = s.dataBits->empty() ? -1 : (*s.dataBits)[0] - '0';
  if (s.stopIndex) at(Param::UART).stopBits = *s.stopIndex;
  if (s.parityIndex) at(Param::UART).parity = *s.parityIndex;
  return asked;
}

std::optional<std::string> ArgumentOf(Param param, const ModuleValues& values, std::string& why) {
  const ParamRow& row = RowOf(param);
  const auto& value = values[static_cast<std::size_t>(param)];
  if (!value) {
    why = std::string(row.jsonKey) + ": the module did not report it; give a value to write";
    return std::nullopt;
  }
  auto digit = [](int index, std::span<const char* const> list) -> std::optional<std::string> {
    if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
    return std::string(1, static_cast<char>('0' + index));
  };
  switch (row.kind) {
    case ValueKind::Choice:
      if (auto d = digit(value->choice, row.choices)) return d;
      why = std::string(row.jsonKey) + ": the module holds a value outside the list; give one";
      return std::nullopt;
    case ValueKind::Uart: {
      auto stop = digit(value->stopBits, StopBitList());
      auto parity = digit(value->parity, ParityList());
      if (value->text.empty() || value->dataBits < 0 || value->dataBits > 9 || !stop || !parity) {
        why = "uart: the module holds settings outside the lists; give --uart";
        return std::nullopt;
      }
      return value->text + "," + std::to_string(value->dataBits) + "," + *stop + "," + *parity;
    }
    default:
      if (!Utf8ToCp936(value->text)) {
        why = std::string(row.jsonKey) + ": the value has characters CP936 cannot encode";
        return std::nullopt;
      }
      if (param == Param::Name && Utf8ToCp936(value->text)->size() > 15) {
        why = "name: a module keeps at most 15 bytes";
        return std::nullopt;
      }
      return value->text;
  }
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
    // The window stores a list's choice by its number in the list, not by the name it shows.
    auto index = [&](const char* key, const std::vector<std::string>& list) -> std::optional<int> {
      auto v = value(key);
      if (!v) return std::nullopt;
      const int last = static_cast<int>(list.size()) - 1;
      try {
        return CheckNumber(where + key, *v, 0, last);
      } catch (const UsageError&) {
        std::string numbered;
        for (int i = 0; i <= last; ++i) {
          numbered += (i ? ", " : "") + std::to_string(i) + " " + list[static_cast<std::size_t>(i)];
        }
        throw UsageError(where + key + " takes a number from 0 to " + std::to_string(last) +
                         ", the choice's place in the window's list (" + numbered + "), not '" +
                         *v + "'");
      }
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
    s.model = index(keys[0], ModelNames());
    s.gateway = address(keys[1]);
    s.mask = address(keys[2]);
    s.moduleIp = address(keys[3]);
    s.dip = address(keys[4]);
    s.port = port(keys[5]);
    s.dport = port(keys[6]);
    if (auto baud = index(keys[7], BaudRates())) {
      s.baud = BaudRateList()[static_cast<std::size_t>(*baud)];
    }
    if (auto data = index(keys[8], {"8", "9"})) s.dataBits = *data == 0 ? "8" : "9";
    s.stopIndex = index(keys[9], StopBitNames());
    s.parityIndex = index(keys[10], ParityNames());
    if (s.Empty()) throw UsageError(tovik::Text("cli.config.no_section", {{"path", path}}));
  } catch (const IniFileError& e) {
    throw UsageError(
        tovik::Text("cli.config.cannot_read", {{"path", e.Path()}, {"reason", e.Reason()}}));
  }
  return s;
}

std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module) {
  std::vector<Difference> differences;
  for (const auto& row : Catalogue()) {
    if (!row.oneKey) continue;
    if (asked[row.id] != module[row.id]) {
      differences.push_back({FieldName(row), asked[row.id], module[row.id]});
    }
  }
  return differences;
}

std::vector<Param> Changed(const ModuleValues& held, const ModuleValues& asked) {
  const ModuleParams now = Format(held), wanted = Format(asked);
  std::vector<Param> changed;
  for (const auto& row : Catalogue()) {
    if (row.oneKey && now[row.id] != wanted[row.id]) changed.push_back(row.id);
  }
  return changed;
}

}  // namespace tovik
