#pragma once
// The parameters of one module: the typed values its session read, the values a user asks for, the
// text each value is shown as, and the comparison after a write. Which parameters there are, their
// names and their lists come from the parameter catalogue.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Catalogue.h"
#include "protocol/ModuleSession.h"

namespace tovik {

// Every parameter's value as read (or asked), by catalogue row; empty when not read.
using ModuleValues = std::array<std::optional<ParamValue>, kParamCount>;

// The values as text, by catalogue row: the work mode, stop bits and parity by their list names,
// DHCP as "on" or "off", the UART settings as "baud,data,stop,parity".
struct ModuleParams {
  std::array<std::string, kParamCount> text;
  const std::string& operator[](Param p) const { return text[static_cast<std::size_t>(p)]; }
};
ModuleParams Format(const ModuleValues& values);
// A field's name in text, JSON, CSV, plans and field lists.
inline const char* FieldName(const ParamRow& row) {
  return row.jsonKey;
}

// Values to write, by catalogue row; unset ones keep what the module holds. A value may give only
// some parts (a CFG.ini with only some UART keys): the others keep the module's.
struct Settings {
  ModuleValues values;

  const std::optional<ParamValue>& operator[](Param p) const {
    return values[static_cast<std::size_t>(p)];
  }
  // Puts `value` over what is given for the parameter so far (part by part).
  void Put(Param param, const ParamValue& value);
  // Every value `later` sets replaces this one's.
  void Overlay(const Settings& later);
  bool Empty() const;
  // Whether a value for the parameter is given (the UART: any of its four parts).
  bool Gives(Param param) const { return (*this)[param].has_value(); }
  // Drops the values of the parameters `keep` refuses.
  void Filter(const std::function<bool(Param)>& keep);
};

// What a module should hold after the write: what it holds, with the settings put over it.
ModuleValues Asked(const ModuleValues& held, const Settings& settings);

// The argument of a parameter's set command, from its value; nullopt with the reason in `why` when
// the value cannot be written (no choice of the list, too long a name, ...).
std::optional<std::string> ArgumentOf(Param param, const ModuleValues& values, Message& why);

// A CFG.ini as the window saves it (section CFG, the window's keys, CP936); only the keys present
// are taken, each checked like the matching option. The MAC key is ignored: the one-key write does
// not store it. Throws UsageError.
Settings ReadConfigFile(const std::string& path);

struct Difference {
  std::string field, asked, module;
};
// The fields the one-key write stores whose value in `module` is not the one in `asked`.
std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module);
// The parameters the one-key write stores whose value in `asked` differs from `held`, in the
// chain's order.
std::vector<Param> Changed(const ModuleValues& held, const ModuleValues& asked);

}  // namespace tovik
