#pragma once
// The parameters of one module as the window's fields show them, the values a user asks for, and
// the comparison of the two after a write.

#include <optional>
#include <string>
#include <vector>

namespace tovik {
class TFrmMain;
}

namespace tovik::cli {

struct ModuleParams {
  std::string model, gateway, mask, moduleIp, dip, port, dport, dhcp, name, uart, mac, version;
};

// One parameter: its name on the command line and in text output, its JSON key, where it lives, and
// whether the one-key write stores it.
struct ParamField {
  const char* name;
  const char* jsonKey;
  std::string ModuleParams::*member;
  bool written;
};
const std::vector<ParamField>& ParamFields();

// What the fields of the window show now.
ModuleParams Snapshot(const TFrmMain& form);

// Values to put into the window's fields before a one-key write; unset ones keep what the module
// held.
struct Settings {
  std::optional<int> model;
  std::optional<std::string> gateway, mask, moduleIp, dip, port, dport;
  std::optional<int> dhcp;
  std::optional<std::string> name;
  std::optional<std::string> baud, dataBits;
  std::optional<int> stopIndex, parityIndex;

  // Every value `later` sets replaces this one's.
  void Overlay(const Settings& later);
  bool Empty() const;
};

// Fills the window's fields the way the operator would type and choose them.
void Apply(TFrmMain& form, const Settings& settings);

// A CFG.ini as the window saves it (section CFG, the window's keys, CP936); only the keys present
// are taken, each checked like the matching option. The MAC key is ignored: the one-key write does
// not store it. Throws UsageError.
Settings ReadConfigFile(const std::string& path);

struct Difference {
  std::string field, asked, module;
};
// The written fields whose value in `module` is not the one in `asked`.
std::vector<Difference> Compare(const ModuleParams& asked, const ModuleParams& module);

}  // namespace tovik::cli
