#include <unistd.h>

#include "batch/PlanChecks.h"
#include "batch/WriteTask.h"
#include "cli/BatchView.h"
#include "cli/Commands.h"
#include "cli/ParamOptions.h"
#include "platform/HostFacts.h"
#include "platform/Texts.h"
#include "protocol/Catalogue.h"

namespace tovik::cli {

namespace {

// The CFG.ini keys a configuration file gives the write: those of the rows the one-key write
// stores.
std::string ConfigKeysWritten() {
  std::string keys;
  for (const auto& row : Catalogue()) {
    if (!row.oneKey) continue;
    for (const auto& control : row.controls) {
      if (!control.configKey) continue;
      if (!keys.empty()) keys += Text("cli.help.list_separator");
      keys += control.configKey;
    }
  }
  return keys;
}

}  // namespace

std::optional<std::string> JournalOption(const ParsedOptions& options) {
  auto v = options.Get("--journal");
  if (v && v->empty()) throw UsageError(Message("cli.option.journal_file"));
  return v;
}

std::optional<int> StartJournal(Journal& journal, const std::optional<std::string>& path,
                                const char* command) {
  const std::string file = path.value_or(Journal::DefaultPath());
  std::string why;
  if (file.empty() || !journal.Open(file, !path, why)) {
    return Fail(
        {ExitStatus::Usage,
         Message(
             "cli.journal.cannot_open",
             {{"path", file.empty() ? Message("cli.journal.file") : Message::Literal(file)},
              {"why", file.empty() ? Message("cli.journal.no_home") : Message::Literal(why)}})});
  }
  if (!journal.Write(JournalLine("start").Text("command", command).Number("pid", getpid()))) {
    return Fail({ExitStatus::JournalFailed, journal.Failure()});
  }
  return std::nullopt;
}

PlanEncoding EncodingOption(const ParsedOptions& options) {
  const auto v = options.Get("--encoding");
  if (!v) return PlanEncoding::Guess;
  if (const auto named = PlanEncodingNamed(*v)) return *named;
  throw UsageError(Message("cli.option.encoding", {{"value", *v}}));
}

std::string WriteCommand::Help() const {
  // The parts drawn from the catalogue are filled in, so the help follows it in each language.
  const std::string only =
      HelpWrapped(Text("cli.help.write_only", {{"fields", WritableFieldNames()}}));
  const std::string config =
      HelpWrapped(Text("cli.help.write_config", {{"keys", ConfigKeysWritten()}}));
  return Text("cli.help.write",
              {{"value_options", ParamOptionsHelp()}, {"only", only}, {"config", config}}) +
         "\n\n" + CommonHelp(true) + Text("cli.help.write_shared_address") + "\n\n" +
         ExitStatusHelp();
}

std::vector<OptionSpec> WriteCommand::Specs() const {
  auto specs = ModuleCommand::Specs();
  specs.push_back({"--config", true, false});
  for (auto& spec : ParamOptionSpecs()) specs.push_back(std::move(spec));
  for (const char* name : {"--plan", "--encoding", "--only", "--except"}) {
    specs.push_back({name, true, false});
  }
  specs.push_back({"--journal", true, false});
  specs.push_back({"--dry-run", false, false});
  specs.push_back({"--all-fields", false, false});
  specs.push_back({"--allow-segment-conflict", false, false});
  specs.push_back({kWriteSharedAddress, false, false});
  return specs;
}

namespace {

std::set<Param> ChosenFields(const ParsedOptions& options) {
  std::set<Param> fields;
  for (const auto& row : Catalogue()) {
    if (row.oneKey) fields.insert(row.id);
  }
  if (options.Has("--only") && options.Has("--except")) {
    throw UsageError(Text("cli.option.only_or_except"));
  }
  if (auto v = options.Get("--only")) fields = ParseFieldList("--only", *v);
  if (auto v = options.Get("--except")) {
    for (Param p : ParseFieldList("--except", *v)) fields.erase(p);
  }
  return fields;
}

}  // namespace

void WriteCommand::Configure(const ParsedOptions& options) {
  common_ = ReadCommon(options);
  if (auto path = options.Get("--plan")) {
    if (common_.serial) throw UsageError(Text("cli.option.plan_not_serial"));
    std::optional<Message> note;
    job_.plan = ReadPlan(*path, &note, EncodingOption(options));
    if (note) std::fprintf(stderr, "%s\n", Text(*note).c_str());
  }
  // A plan names its modules: without --mac, --ip or --all they are the targets.
  const bool planTargets = !job_.plan.empty() && !options.Has("--all") &&
                           options.All("--mac").empty() && options.All("--ip").empty();
  if (planTargets) {
    for (const auto& row : job_.plan) {
      (row.mac.empty() ? targets_.ips : targets_.macs)
          .push_back(row.mac.empty() ? row.ip : row.mac);
    }
  } else {
    targets_ = ReadTargets(options, common_.serial.has_value());
  }
  if (auto path = options.Get("--config")) job_.shared = ReadConfigFile(*path);
  job_.shared.Overlay(SettingsFromOptions(options));
  job_.fields = ChosenFields(options);
  job_.dryRun = options.Has("--dry-run");
  journalPath_ = JournalOption(options);
  job_.allFields = options.Has("--all-fields");
  allowSegmentConflict_ = options.Has("--allow-segment-conflict");
  writeSharedAddress_ = options.Has(kWriteSharedAddress);
  job_.shared.Filter([this](Param p) { return job_.fields.count(p) != 0; });

  bool planGives = false;
  for (auto row : job_.plan) {
    row.settings.Filter([this](Param p) { return job_.fields.count(p) != 0; });
    planGives = planGives || !row.settings.Empty();
  }
  if (job_.shared.Empty() && !planGives) {
    throw UsageError(Text(NothingGiven(!job_.plan.empty())));
  }
  if (SharedIpReachesMany(job_.shared, targets_, job_.plan)) {
    const std::string addressOption = std::string("--") + RowOf(Param::IP).option;
    throw UsageError(Text(
        "cli.write.module_ip_many",
        {{"ip", job_.shared[Param::IP]->text},
         {"source", options.Has(addressOption) ? addressOption
                                               : std::string(Text("cli.write.from_config"))}}));
  }
}

bool WriteCommand::GivesModuleIp() const {
  if (job_.fields.count(Param::IP) == 0) return false;
  if (job_.shared.Gives(Param::IP)) return true;
  for (const auto& row : job_.plan) {
    if (row.settings.Gives(Param::IP)) return true;
  }
  return false;
}

int WriteCommand::Run() {
  // The record must exist before the first frame goes out; a dry run sets nothing to record.
  if (!job_.dryRun) {
    if (auto failed = StartJournal(journal_, journalPath_, "write")) return *failed;
    job_.journal = &journal_;
  }
  // A module IP is checked against the segment as this run sees it; over a serial line there is
  // no segment to see.
  if (!common_.serial && !allowSegmentConflict_) {
    for (const auto& adapter : AdaptersWithAddress()) segment_.Pc(adapter.name, adapter.address);
    job_.segment = &segment_;
  }
  // A new module IP is checked against every module that answers, not only those named, and
  // against what each of them holds, asked before any module is worked on.
  const bool wholeSegment = job_.segment && GivesModuleIp();
  return RunBatch(
      "cli.verb.writing", common_, targets_,
      [this](Workbench& bench, const FoundModule& m) {
        return std::make_unique<WriteTask>(bench, m, job_);
      },
      {.notBegun = WriteState::Untouched,
       .vet = [this](const std::vector<FoundModule>& found) -> std::optional<std::string> {
         // Only the search can tell whether a row's mac and ip are one module, or two rows one.
         std::vector<SeenModule> seen;
         for (const auto& m : found) {
           seen.push_back({m.ip, m.mac});
           segment_.Answers(m.index, m.mac, m.ip);
         }
         if (auto why = PlanAmbiguity(job_.plan, seen)) return "--plan " + Text(*why);
         return std::nullopt;
       },
       // A write's record is on screen as soon as each module is done, as it is in the journal.
       .printAsDone = true,
       .wholeSegment = wholeSegment,
       .surveyHeldIps = wholeSegment ? &segment_ : nullptr,
       .sets = true,
       .writeSharedAddress = writeSharedAddress_});
}

}  // namespace tovik::cli
