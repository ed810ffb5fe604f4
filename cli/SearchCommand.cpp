#include <cstdio>

#include "batch/Escape.h"
#include "cli/Commands.h"
#include "cli/DoctorCommand.h"
#include "cli/Json.h"

namespace tovik::cli {

std::string SearchCommand::Help() const {
  return "Usage: tovik-cli search [--adapter NAME] [--wait MS] [--json] [--explain]\n"
         "\n"
         "Broadcasts the module search on UDP port 5000 and lists every module that answers "
         "within\n"
         "the wait, one line each: the address its reply came from and its module address (its\n"
         "MAC), as the window's module list shows them. With --json, an array of objects with the\n"
         "keys ip and mac. Warnings about duplicate addresses go to standard error.\n"
         "\n"
         "Options:\n"
         "  --adapter NAME      use this network adapter: interface name, description, IPv4 "
         "address or\n"
         "                      the adapter list's line (default: the PC's first address)\n"
         "  --wait MS           how long replies are taken in (default 1000)\n"
         "  --json              print JSON instead of text\n"
         "  --explain           also say what the search met on its way (as tovik-cli doctor),\n"
         "                      on standard error; with --json one object per line\n"
         "  --verbose           copy the operator log to standard error\n"
         "  -h, --help          this text\n"
         "\n" +
         ExitStatusHelp();
}

std::vector<OptionSpec> SearchCommand::Specs() const {
  return {{"--help", false, false}, {"--adapter", true, false},  {"--wait", true, false},
          {"--json", false, false}, {"--verbose", false, false}, {"--explain", false, false}};
}

void SearchCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  explain_ = options.Has("--explain");
}

int SearchCommand::Run() {
  if (explain_) return RunExplainedSearch(common_.adapter, common_.waitMs, common_.json);
  CliBench session(common_.timeoutMs, common_.verbose);
  if (auto opened = session->OpenUdp(common_.adapter); !opened.Ok()) return Fail(opened);
  if (auto searched = session->Search(common_.waitMs, [] { return false; }); !searched.Ok()) {
    return Fail(searched);
  }
  const auto modules = session->Modules();
  if (common_.json) {
    Json array = Json::array();
    for (const auto& m : modules) array.push_back(Json{{"ip", m.ip}, {"mac", m.mac}});
    std::fputs(JsonText(array).c_str(), stdout);
  } else {
    for (const auto& m : modules) {
      std::printf("%s %s\n", m.ip.c_str(), EscapeControls(m.mac).c_str());
    }
  }
  if (modules.empty()) return Fail({ExitStatus::NoModule, "no module found"});
  return 0;
}

}  // namespace tovik::cli
