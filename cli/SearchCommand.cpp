/*
 * Implements the search command. It opens UDP on a CliBench, broadcasts a search, and lists the
 * modules that answered, as a JSON array of ip and mac or as one 'ip mac' line per module. With
 * --explain, RunExplainedSearch does the work and no bench is built.
 */
#include <cstdio>

#include "cli/Commands.h"
#include "cli/DoctorCommand.h"
#include "cli/Json.h"
#include "platform/Escape.h"
#include "platform/Texts.h"

namespace tovik::cli {

std::string SearchCommand::Help() const {
  return std::string(Text("cli.help.search")) + "\n\n" + Text("cli.help.exit_status_search") + "\n";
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
  // The enough callback always returns false, so the search waits the full --wait time to collect
  // answers.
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
  // The empty output (an empty array, or no lines) is printed before failing with NoModule, and
  // Fail then adds the doctor hint.
  if (modules.empty()) return Fail({ExitStatus::NoModule, Message("cli.outcome.no_module_found")});
  return 0;
}

}  // namespace tovik::cli
