#include "cli/Runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/Escape.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

bool SameAddressText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

void Progress(const std::string& text) {
  std::fprintf(stderr, "tovik-cli: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

// The module as text output names it; its address is the module's own bytes, shown escaped.
std::string Who(const ModuleResult& r, const std::string& serialDevice) {
  if (r.module.index < 0 && !serialDevice.empty()) return "serial " + EscapeControls(serialDevice);
  if (r.module.ip.empty()) return EscapeControls(r.module.mac);
  if (r.module.mac.empty()) return r.module.ip;
  return r.module.ip + " " + EscapeControls(r.module.mac);
}

// The modules the targets name, in the order given; a target nothing answered for stays as a
// failed result.
std::vector<ModuleResult> Resolve(const Targets& targets, const std::vector<FoundModule>& found) {
  std::vector<ModuleResult> results;
  std::vector<int> taken;
  auto take = [&](const FoundModule& m) {
    if (std::find(taken.begin(), taken.end(), m.index) != taken.end()) return;
    taken.push_back(m.index);
    ModuleResult r;
    r.module = m;
    results.push_back(std::move(r));
  };
  if (targets.all) {
    for (const auto& m : found) take(m);
    return results;
  }
  for (const auto& mac : targets.macs) {
    // The address as listed; a different case is accepted too, as people type MACs both ways.
    bool any = false;
    for (const auto& m : found) {
      if (m.mac == mac) any = true, take(m);
    }
    for (const auto& m : found) {
      if (!any && SameAddressText(m.mac, mac)) any = true, take(m);
    }
    if (!any) {
      ModuleResult r;
      r.module = {-1, "", mac, ""};
      r.outcome = Failed(ExitStatus::NoModule, "cli.outcome.no_module_mac", {{"mac", mac}});
      results.push_back(std::move(r));
    }
  }
  for (const auto& ip : targets.ips) {
    bool any = false;
    for (const auto& m : found) {
      if (m.ip == ip) any = true, take(m);
    }
    if (!any) {
      ModuleResult r;
      r.module = {-1, ip, "", ""};
      r.outcome = Failed(ExitStatus::NoModule, "cli.outcome.no_module_ip", {{"ip", ip}});
      results.push_back(std::move(r));
    }
  }
  return results;
}

bool AllNamedFound(const Targets& targets, const std::vector<FoundModule>& found) {
  if (targets.all) return false;
  for (const auto& mac : targets.macs) {
    if (std::none_of(found.begin(), found.end(),
                     [&](const FoundModule& m) { return SameAddressText(m.mac, mac); })) {
      return false;
    }
  }
  for (const auto& ip : targets.ips) {
    if (std::none_of(found.begin(), found.end(),
                     [&](const FoundModule& m) { return m.ip == ip; })) {
      return false;
    }
  }
  return true;
}

std::vector<OptionSpec> CommonSpecs(bool withTargets) {
  std::vector<OptionSpec> specs = {
      {"--help", false, false},   {"--adapter", true, false}, {"--wait", true, false},
      {"--timeout", true, false}, {"--json", false, false},   {"--verbose", false, false},
      {"--serial", true, false},  {"--baud", true, false},
  };
  if (withTargets) {
    specs.push_back({"--mac", true, true});
    specs.push_back({"--ip", true, true});
    specs.push_back({"--all", false, false});
    specs.push_back({"--jobs", true, false});
    specs.push_back({"--quiet", false, false});
    specs.push_back({"--json-lines", false, false});
  }
  return specs;
}

CommonOptions ReadCommon(const ParsedOptions& options) {
  CommonOptions common;
  if (auto v = options.Get("--adapter")) common.adapter = *v;
  if (auto v = options.Get("--wait")) common.waitMs = CheckNumber("--wait", *v, 0, 600000);
  if (auto v = options.Get("--timeout")) {
    common.timeoutMs = CheckNumber("--timeout", *v, 1000, 3600000);
  }
  common.json = options.Has("--json");
  if (auto v = options.Get("--jobs")) common.jobs = CheckNumber("--jobs", *v, 1, 256);
  common.quiet = options.Has("--quiet");
  common.jsonLines = options.Has("--json-lines");
  if (common.json && common.jsonLines) throw UsageError(Text("cli.option.json_or_lines"));
  common.verbose = options.Has("--verbose");
  if (auto v = options.Get("--serial")) {
    if (v->empty()) throw UsageError(Text("cli.option.serial_path"));
    common.serial = *v;
  }
  if (auto v = options.Get("--baud")) {
    if (!common.serial) throw UsageError(Text("cli.option.baud_with_serial"));
    common.baudRate = std::stoi(CheckBaud("--baud", *v));
  }
  if (common.serial && options.Has("--adapter")) {
    throw UsageError(Text("cli.option.adapter_not_serial"));
  }
  return common;
}

Targets ReadTargets(const ParsedOptions& options, bool serial) {
  Targets targets;
  targets.macs = options.All("--mac");
  for (const auto& mac : targets.macs) {
    if (mac.empty()) throw UsageError(Text("cli.option.mac_value"));
  }
  for (const auto& ip : options.All("--ip")) targets.ips.push_back(CheckIPv4("--ip", ip));
  targets.all = options.Has("--all");
  if (targets.all && (!targets.macs.empty() || !targets.ips.empty())) {
    throw UsageError(Text("cli.option.all_alone"));
  }
  if (serial && !targets.Empty()) {
    throw UsageError(Text("cli.option.serial_no_target"));
  }
  if (!serial && targets.Empty()) throw UsageError(Text("cli.option.name_target"));
  return targets;
}

std::string CommonHelp(bool withTargets) {
  std::string help;
  if (withTargets) help += std::string(Text("cli.help.targets")) + "\n";
  help += std::string(Text("cli.help.channel")) + "\n";
  return help;
}

std::string ExitStatusHelp() {
  return std::string(Text("cli.help.exit_status")) + "\n";
}

int Fail(const Outcome& outcome) {
  Progress(outcome.message);
  return Code(outcome.status);
}

}  // namespace tovik::cli
