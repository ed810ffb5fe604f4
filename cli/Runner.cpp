#include "cli/Runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/Escape.h"

namespace tovik::cli {

namespace {

bool SameAddressText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The module as text output names it; its address is the module's own bytes, shown escaped.
std::string Who(const ModuleResult& r, const std::string& serialDevice) {
  if (r.module.index < 0 && !serialDevice.empty()) return "serial " + EscapeControls(serialDevice);
  if (r.module.ip.empty()) return EscapeControls(r.module.mac);
  if (r.module.mac.empty()) return r.module.ip;
  return r.module.ip + " " + EscapeControls(r.module.mac);
}

void Progress(const std::string& text) {
  std::fprintf(stderr, "tovik-cli: %s\n", text.c_str());
  std::fflush(stderr);
}

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), text.size());
}

QJsonObject ParamsJson(const ModuleParams& params) {
  QJsonObject object;
  for (const auto& row : Catalogue()) object[row.jsonKey] = Q(params[row.id]);
  return object;
}

void PrintJson(const std::vector<ModuleResult>& results, const std::string& serialDevice) {
  QJsonArray array;
  for (const auto& r : results) {
    QJsonObject object;
    if (r.module.index >= 0 || serialDevice.empty()) {
      object["ip"] = r.module.ip.empty() ? QJsonValue() : QJsonValue(Q(r.module.ip));
      object["mac"] = r.module.mac.empty() ? QJsonValue() : QJsonValue(Q(r.module.mac));
    } else {
      object["serial"] = Q(serialDevice);
    }
    object["ok"] = r.outcome.Ok() && r.differences.empty();
    if (!r.outcome.Ok()) object["error"] = Q(r.outcome.message);
    if (r.params) object["params"] = ParamsJson(*r.params);
    if (r.wrote) {
      QJsonArray differences;
      for (const auto& d : r.differences) {
        differences.append(
            QJsonObject{{"field", Q(d.field)}, {"asked", Q(d.asked)}, {"module", Q(d.module)}});
      }
      object["differences"] = differences;
    }
    array.append(object);
  }
  std::fputs(QJsonDocument(array).toJson(QJsonDocument::Indented).constData(), stdout);
}

void PrintText(const std::vector<ModuleResult>& results, const std::string& serialDevice) {
  bool first = true;
  for (const auto& r : results) {
    if (r.wrote) {
      // One line per field that differs, so a script can grep them; a clean write says so.
      if (r.outcome.Ok() && r.differences.empty()) {
        std::printf("%s: no difference\n", Who(r, serialDevice).c_str());
      }
      for (const auto& d : r.differences) {
        std::printf("%s: %s: asked '%s', module holds '%s'\n", Who(r, serialDevice).c_str(),
                    d.field.c_str(), EscapeControls(d.asked).c_str(),
                    EscapeControls(d.module).c_str());
      }
      continue;
    }
    if (!r.params) continue;
    if (!first) std::printf("\n");
    first = false;
    std::printf("[%s]\n", Who(r, serialDevice).c_str());
    for (const auto& row : Catalogue()) {
      std::printf("%s = %s\n", FieldName(row), EscapeControls((*r.params)[row.id]).c_str());
    }
  }
}

// The modules the targets name, in the order given; a target nothing answered for stays as a
// failed result.
std::vector<ModuleResult> Resolve(const Targets& targets, const std::vector<FoundModule>& found) {
  std::vector<ModuleResult> results;
  std::vector<int> taken;
  auto take = [&](const FoundModule& m) {
    if (std::find(taken.begin(), taken.end(), m.index) != taken.end()) return;
    taken.push_back(m.index);
    results.push_back({m, {}, {}, {}, false});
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
      results.push_back({{-1, "", mac, ""},
                         {ExitStatus::NoModule, "no module with address " + mac + " answered"},
                         {},
                         {},
                         false});
    }
  }
  for (const auto& ip : targets.ips) {
    bool any = false;
    for (const auto& m : found) {
      if (m.ip == ip) any = true, take(m);
    }
    if (!any) {
      results.push_back({{-1, ip, "", ""},
                         {ExitStatus::NoModule, "no module at " + ip + " answered"},
                         {},
                         {},
                         false});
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

}  // namespace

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
  common.verbose = options.Has("--verbose");
  if (auto v = options.Get("--serial")) {
    if (v->empty()) throw UsageError("--serial needs a device path");
    common.serial = *v;
  }
  if (auto v = options.Get("--baud")) {
    if (!common.serial) throw UsageError("--baud goes with --serial");
    common.baudRate = std::stoi(CheckBaud("--baud", *v));
  }
  if (common.serial && options.Has("--adapter")) {
    throw UsageError("--adapter chooses a network adapter; it does not go with --serial");
  }
  return common;
}

Targets ReadTargets(const ParsedOptions& options, bool serial) {
  Targets targets;
  targets.macs = options.All("--mac");
  for (const auto& mac : targets.macs) {
    if (mac.empty()) throw UsageError("--mac needs the module address as listed by search");
  }
  for (const auto& ip : options.All("--ip")) targets.ips.push_back(CheckIPv4("--ip", ip));
  targets.all = options.Has("--all");
  if (targets.all && (!targets.macs.empty() || !targets.ips.empty())) {
    throw UsageError("--all goes without --mac and --ip");
  }
  if (serial && !targets.Empty()) {
    throw UsageError(
        "over --serial the command goes to the one module on the line; "
        "--mac, --ip and --all do not apply");
  }
  if (!serial && targets.Empty())
    throw UsageError("name the module: --mac TEXT, --ip ADDRESS or --all");
  return targets;
}

std::string CommonHelp(bool withTargets) {
  std::string help;
  if (withTargets) {
    help +=
        "Target (over UDP; a search finds the modules first):\n"
        "  --mac TEXT          the module with this module address, as search lists it (any "
        "case);\n"
        "                      may be given several times\n"
        "  --ip ADDRESS        the module whose replies come from ADDRESS; may be given several "
        "times\n"
        "  --all               every module the search finds\n";
  }
  help +=
      "Channel and run:\n"
      "  --adapter NAME      use this network adapter: interface name, description, IPv4 address "
      "or\n"
      "                      the adapter list's line (default: the PC's first address)\n"
      "  --wait MS           how long the search takes replies in (default 1000; with --mac or\n"
      "                      --ip it ends as soon as every module named has answered)\n"
      "  --serial DEVICE     talk to the one module wired to this serial port (a path such as\n"
      "                      /dev/ttyUSB0) instead of UDP; its CFG pin must be held low\n"
      "  --baud RATE         the serial port's rate (default 115200)\n"
      "  --timeout MS        longest wait for one chain on one module (default 20000)\n"
      "  --json              print JSON instead of text\n"
      "  --verbose           copy the operator log to standard error\n"
      "  -h, --help          this text\n";
  return help;
}

std::string ExitStatusHelp() {
  return "Exit status:\n"
         "  0  done, every module as asked\n"
         "  1  write: a module holds a value other than the one asked for\n"
         "  2  bad command line or option value (nothing was sent)\n"
         "  3  no module found, or none with the address asked for\n"
         "  4  a module did not answer, or answered wrongly\n"
         "  5  UDP port 5000 is in use by another program\n"
         "  6  no network adapter has the name given to --adapter\n"
         "  7  the serial device cannot be opened (missing, no permission, or busy), or went away\n"
         "With several modules the status is that of the first module that did not end well.\n";
}

int Fail(const Outcome& outcome) {
  Progress(outcome.message);
  return Code(outcome.status);
}

int RunOnModules(const char* verb, const CommonOptions& common, const Targets& targets,
                 const ModuleStep& step) {
  Workbench session(common.timeoutMs, common.verbose);
  std::vector<ModuleResult> results;
  const std::string serialDevice = common.serial.value_or("");
  if (common.serial) {
    if (auto opened = session.OpenSerial(*common.serial, common.baudRate); !opened.Ok()) {
      return Fail(opened);
    }
    results.push_back({{-1, "", "", ""}, {}, {}, {}, false});
  } else {
    if (auto opened = session.OpenUdp(common.adapter); !opened.Ok()) return Fail(opened);
    auto searched =
        session.Search(common.waitMs, [&] { return AllNamedFound(targets, session.Modules()); });
    if (!searched.Ok()) return Fail(searched);
    results = Resolve(targets, session.Modules());
    if (results.empty()) return Fail({ExitStatus::NoModule, "no module answered the search"});
  }

  const std::size_t count = results.size();
  std::size_t good = 0;
  int status = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto& r = results[i];
    const std::string head =
        "[" + std::to_string(i + 1) + "/" + std::to_string(count) + "] " + Who(r, serialDevice);
    if (r.outcome.Ok()) {
      Progress(head + ": " + verb);
      const FoundModule module = r.module;
      r = step(session, module);
      r.module = module;
    }
    if (!r.outcome.Ok()) {
      Progress(head + ": failed: " + r.outcome.message);
      if (status == 0) status = Code(r.outcome.status);
    } else if (!r.differences.empty()) {
      Progress(head + ": " + std::to_string(r.differences.size()) +
               " field(s) differ from what was asked");
      if (status == 0) status = Code(ExitStatus::Differs);
    } else {
      Progress(head + ": done");
      ++good;
    }
  }
  Progress(std::to_string(count) + (count == 1 ? " module: " : " modules: ") +
           std::to_string(good) + " done, " + std::to_string(count - good) + " failed");
  if (common.json) {
    PrintJson(results, serialDevice);
  } else {
    PrintText(results, serialDevice);
  }
  return status;
}

}  // namespace tovik::cli
