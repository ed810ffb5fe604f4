/*
 * Runs the search diagnosis on a system event loop with the real sockets, host and network facts,
 * and reports it either as the doctor command's findings or as search --explain's module list.
 * Diagnose builds the loop and SearchDiagnosis and runs the loop until the done callback quits it.
 * It then copies out the findings, the answering modules and whether the adapter was unknown. Both
 * entry points print from that result and take their exit code from StatusOf.
 */
#include "cli/DoctorCommand.h"

#include <cstdio>

#include "cli/Json.h"
#include "doctor/Diagnosis.h"
#include "platform/Escape.h"
#include "platform/HostFacts.h"
#include "platform/NetworkFacts.h"
#include "platform/SocketApi.h"
#include "platform/System.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

struct Diagnosis {
  std::vector<Finding> findings;
  std::vector<AnsweringModule> modules;
  bool adapterUnknown = false;
};

// Runs the diagnosis on the loop until every finding is in.
Diagnosis Diagnose(const std::string& adapter, int waitMs) {
  const auto system = MakeSystemLoop();
  RealTimeLoop& loop = *system;
  DiagnosisOptions options;
  options.adapter = adapter;
  options.waitMs = waitMs;
  SearchDiagnosis diagnosis(loop, Sockets(), Host(), SystemNetwork(), options);
  diagnosis.Start([&loop] { loop.Quit(); });
  // The loop is entered only if the diagnosis did not finish inside Start; otherwise the callback
  // has already asked it to quit.
  if (!diagnosis.Done()) loop.Run();
  return {diagnosis.Findings(), diagnosis.Modules(), diagnosis.AdapterUnknown()};
}

// Scripts read the findings: in JSON they are English whatever the operator's language.
Json FindingJson(const Finding& f) {
  return Json{{"kind", f.kind},
              {"ok", f.ok},
              {"checked", f.checked},
              {"evidence", TextIn(Language::English, f.evidence)},
              {"advice", TextIn(Language::English, f.advice)}};
}

void PrintFindingsText(const std::vector<Finding>& findings, FILE* to) {
  for (const auto& f : findings) {
    // A step not checked is neither: its evidence says "not checked" and why.
    const char* verdict = !f.checked ? "--" : f.ok ? "ok" : "FAIL";
    std::fprintf(to, "%-4s  %-13s  %s\n", verdict, f.kind.c_str(), Text(f.evidence).c_str());
    if (!f.advice.Empty()) {
      const char* line = f.ok || !f.checked ? "doctor.hint" : "doctor.fix";
      // "%-21s" of an empty string pads 21 spaces (4 + 2 + 13 + 2), so the advice lines up under
      // the evidence column.
      std::fprintf(to, "%-21s%s\n", "", Text(line, {{"advice", Text(f.advice)}}).c_str());
    }
  }
}

int StatusOf(const Diagnosis& d) {
  // An unknown adapter outranks finding no module.
  if (d.adapterUnknown) return Code(ExitStatus::AdapterUnknown);
  return d.modules.empty() ? Code(ExitStatus::NoModule) : Code(ExitStatus::Ok);
}

}  // namespace

std::string DoctorCommand::Help() const {
  return std::string(Text("cli.help.doctor")) + "\n";
}

std::vector<OptionSpec> DoctorCommand::Specs() const {
  return {{"--help", false, false},
          {"--adapter", true, false},
          {"--wait", true, false},
          {"--json", false, false}};
}

void DoctorCommand::Configure(const ParsedOptions& options) {
  if (auto v = options.Get("--adapter")) {
    // "--adapter=" is refused rather than taken to mean no adapter.
    if (v->empty()) throw UsageError(Text("cli.option.adapter_name"));
    adapter_ = *v;
  }
  // Milliseconds, from 0 to 600000 (ten minutes).
  if (auto v = options.Get("--wait")) waitMs_ = CheckNumber("--wait", *v, 0, 600000);
  json_ = options.Has("--json");
}

int DoctorCommand::Run() {
  const Diagnosis d = Diagnose(adapter_, waitMs_);
  if (json_) {
    Json array = Json::array();
    for (const auto& f : d.findings) array.push_back(FindingJson(f));
    std::fputs(JsonText(array).c_str(), stdout);
  } else {
    PrintFindingsText(d.findings, stdout);
  }
  return StatusOf(d);
}

int RunExplainedSearch(const std::string& adapter, int waitMs, bool json) {
  const Diagnosis d = Diagnose(adapter, waitMs);
  if (json) {
    Json array = Json::array();
    for (const auto& m : d.modules) array.push_back(Json{{"ip", m.ip}, {"mac", m.address}});
    std::fputs(JsonText(array).c_str(), stdout);
    for (const auto& f : d.findings) {
      // Compact JSON carries no trailing newline, so each finding becomes exactly one line.
      std::fprintf(stderr, "%s\n", JsonText(FindingJson(f), false).c_str());
    }
  } else {
    // As `search` lists them.
    for (const auto& m : d.modules) {
      std::printf("%s %s\n", m.ip.c_str(), EscapeControls(m.address).c_str());
    }
    PrintFindingsText(d.findings, stderr);
  }
  return StatusOf(d);
}

}  // namespace tovik::cli
