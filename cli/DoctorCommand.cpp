#include "cli/DoctorCommand.h"

#include <cstdio>

#include "cli/Json.h"
#include "discovery/Diagnostics.h"
#include "platform/HostFacts.h"
#include "platform/NetworkFacts.h"
#include "platform/PollLoop.h"
#include "transport/SocketApi.h"

namespace tovik::cli {

namespace {

struct Diagnosis {
  std::vector<Finding> findings;
  std::vector<AnsweringModule> modules;
  bool adapterUnknown = false;
};

// Runs the diagnosis on the loop until every finding is in.
Diagnosis Diagnose(const std::string& adapter, int waitMs) {
  PollLoop loop;
  DiagnosisOptions options;
  options.adapter = adapter;
  options.waitMs = waitMs;
  SearchDiagnosis diagnosis(loop, Sockets(), Host(), LinuxNetwork(), options);
  diagnosis.Start([&loop] { loop.Quit(); });
  if (!diagnosis.Done()) loop.Run();
  return {diagnosis.Findings(), diagnosis.Modules(), diagnosis.AdapterUnknown()};
}

Json FindingJson(const Finding& f) {
  return Json{{"kind", f.kind}, {"ok", f.ok}, {"evidence", f.evidence}, {"advice", f.advice}};
}

void PrintFindingsText(const std::vector<Finding>& findings, FILE* to) {
  for (const auto& f : findings) {
    std::fprintf(to, "%-4s  %-13s  %s\n", f.ok ? "ok" : "FAIL", f.kind.c_str(), f.evidence.c_str());
    if (!f.advice.empty()) {
      std::fprintf(to, "%-21s%s %s\n", "", f.ok ? "hint:" : "fix:", f.advice.c_str());
    }
  }
}

int StatusOf(const Diagnosis& d) {
  if (d.adapterUnknown) return Code(ExitStatus::AdapterUnknown);
  return d.modules.empty() ? Code(ExitStatus::NoModule) : Code(ExitStatus::Ok);
}

}  // namespace

std::string DoctorCommand::Help() const {
  return "Usage: tovik-cli doctor [--adapter NAME] [--wait MS] [--json]\n"
         "\n"
         "Searches once and looks at each step of the road a search takes on this PC: the\n"
         "adapters (state, carrier, address, prefix, broadcast; which one the search uses and\n"
         "why; two adapters in one subnet), UDP port 5000 (free, or which program holds it),\n"
         "the send path (the PC's own broadcast must come back), every datagram that arrives on\n"
         "port 5000 during the search with its source, modules answering from outside the\n"
         "adapter's subnet, datagrams that reached the adapter but not the program, the\n"
         "firewall's rules (nft or iptables-save) and reverse-path filtering. When nothing\n"
         "answers on the default adapter, the others are searched too.\n"
         "\n"
         "Each finding is a line: ok or FAIL, its kind and the evidence, with the fix on the\n"
         "next line. With --json, an array of objects {kind, ok, evidence, advice}. Run as root\n"
         "to see the firewall, other users' programs and datagrams dropped before the program.\n"
         "\n"
         "Options:\n"
         "  --adapter NAME      diagnose this network adapter: interface name, description, IPv4\n"
         "                      address or the adapter list's line (default: the PC's first\n"
         "                      address)\n"
         "  --wait MS           how long replies are taken in (default 1000)\n"
         "  --json              print JSON instead of text\n"
         "  -h, --help          this text\n"
         "\n"
         "Exit status: 0 a module answered, 3 none did, 6 no adapter has the name given,\n"
         "2 bad command line.\n";
}

std::vector<OptionSpec> DoctorCommand::Specs() const {
  return {{"--help", false, false},
          {"--adapter", true, false},
          {"--wait", true, false},
          {"--json", false, false}};
}

void DoctorCommand::Configure(const ParsedOptions& options) {
  if (auto v = options.Get("--adapter")) {
    if (v->empty()) throw UsageError("--adapter needs a name");
    adapter_ = *v;
  }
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
      std::fprintf(stderr, "%s\n", JsonText(FindingJson(f), false).c_str());
    }
  } else {
    for (const auto& m : d.modules) std::printf("%s %s\n", m.ip.c_str(), m.address.c_str());
    PrintFindingsText(d.findings, stderr);
  }
  return StatusOf(d);
}

}  // namespace tovik::cli
