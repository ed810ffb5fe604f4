#include "batch/WriteTask.h"

#include <algorithm>

namespace tovik {

namespace {

std::string TextOf(const ModuleValues& values, Param p) {
  const auto& value = values[static_cast<std::size_t>(p)];
  return value ? value->text : std::string();
}

std::string JournalFields(const std::vector<Param>& fields) {
  std::string json;
  for (Param p : fields) json += (json.empty() ? "[" : ",") + JsonString(RowOf(p).jsonKey);
  return json.empty() ? "[]" : json + "]";
}

// Each field asked, with what happened to it, and the fields changed elsewhere.
std::string JournalFieldStates(const std::vector<FieldOutcome>& fields) {
  std::string json;
  for (const auto& f : fields) {
    json += (json.empty() ? "[" : ",") + std::string("{\"field\":") +
            JsonString(RowOf(f.param).jsonKey) +
            ",\"state\":" + JsonString(FieldStateName(f.state)) + "}";
  }
  return json.empty() ? "[]" : json + "]";
}

}  // namespace

bool WriteTask::Record(JournalLine line) {
  return RecordIn(job_.journal, std::move(line));
}

void WriteTask::StopUnrecorded() {
  result_.outcome = {ExitStatus::JournalFailed, job_.journal->Failure()};
  result_.state = result_.set.empty() ? WriteState::Untouched : WriteState::Partly;
  Judge(false);
  End();
}

// How the module's write ended, as the report will say it.
void WriteTask::RecordOutcome() {
  JournalLine line("outcome");
  line.Text("state", WriteStateName(result_.state)).Raw("set", JournalFields(result_.set));
  if (!result_.fields.empty()) line.Raw("fields", JournalFieldStates(result_.fields));
  if (result_.interrupted) line.Raw("interrupted", "true");
  if (!result_.outcome.Ok()) line.Text("message", result_.outcome.ForJson());
  std::string differences;
  for (const auto& d : result_.differences) {
    differences += (differences.empty() ? "[" : ",") + std::string("{\"field\":") +
                   JsonString(d.field) + ",\"asked\":" + JsonString(d.asked) +
                   ",\"module\":" + JsonString(d.module) + "}";
  }
  if (!differences.empty()) line.Raw("differences", differences + "]");
  // The module's own work is over; a record that fails now still stops the batch.
  if (!Record(std::move(line)) && result_.outcome.Ok()) {
    result_.outcome = {ExitStatus::JournalFailed, job_.journal->Failure()};
  }
}

void WriteTask::Judge(bool readBack) {
  const ModuleParams held = Format(held_), asked = Format(asked_);
  const ModuleParams after = readBack ? Format(after_) : ModuleParams{};
  result_.fields.clear();
  result_.differences.clear();
  for (const auto& row : Catalogue()) {
    if (!row.oneKey) continue;
    const Param p = row.id;
    const std::string now = readBack ? after[p] : std::string();
    // A field not asked is this write's business only when --all-fields sent it and the module
    // refused it; else it is said only when someone else changed it meanwhile.
    if (!judged_.count(p) && !refused_.count(p)) {
      if (readBack && now != held[p]) {
        result_.fields.push_back({p, FieldState::Elsewhere, held[p], now});
      }
      continue;
    }
    if (readBack && now != asked[p]) result_.differences.push_back({FieldName(row), asked[p], now});
    const bool sent = sent_.count(p) != 0;
    const bool acknowledged = std::count(result_.set.begin(), result_.set.end(), p) != 0;
    FieldState state;
    if (refused_.count(p)) {
      state = FieldState::Refused;
    } else if (!sent && held[p] == asked[p] && (!readBack || now == asked[p])) {
      state = FieldState::Unchanged;
    } else if (readBack && now == asked[p]) {
      // Set, or a lost acknowledgement that the read-back settles.
      state = FieldState::Written;
    } else if (!readBack && acknowledged) {
      // Only read back is written: the module said OK, but what it holds was never seen.
      state = FieldState::Acknowledged;
    } else if (!sent) {
      state = FieldState::NotSent;
    } else {
      // Sent, and read back otherwise (or, unread, not acknowledged).
      state = FieldState::Differs;
    }
    result_.fields.push_back({p, state, asked[p], now});
  }
}

Settings WriteJob::For(const FoundModule& module) const {
  Settings settings = shared;
  if (const PlanRow* row = RowFor(plan, module.mac, module.ip)) settings.Overlay(row->settings);
  settings.Filter([this](Param p) { return fields.count(p) != 0; });
  return settings;
}

WriteTask::WriteTask(Workbench& bench, const FoundModule& module, const WriteJob& job)
    : ModuleTask(bench, module), job_(job) {
  result_.state = WriteState::Untouched;
}

void WriteTask::Begin() {
  Step([this](auto done) { return bench_.StartReadAll(module_, held_, std::move(done)); },
       [this](const Outcome& outcome) { OnHeld(outcome); });
}

void WriteTask::Interrupt() {
  interrupted_ = true;
  // A module that has had a set command is read back, so that the report says what it holds;
  // one that has had none is left as it was.
  if (!writing_) {
    EndInterrupted();
    if (!job_.dryRun) RecordOutcome();
  } else if (job_.allFields && Running()) {
    Workbench::StopBeforeNextSet(*Running());
  }
}

void WriteTask::OnHeld(const Outcome& outcome) {
  result_.outcome = outcome;
  if (!outcome.Ok()) {
    if (!job_.dryRun) RecordOutcome();
    return End();
  }
  const Settings settings = job_.For(module_);
  asked_ = Asked(held_, settings);
  for (const auto& row : Catalogue()) {
    if (row.oneKey && settings.Gives(row.id)) judged_.insert(row.id);
  }
  if (!job_.dryRun && !Record(JournalLine("before").Raw("values", JournalValues(held_)))) {
    return StopUnrecorded();
  }
  result_.held = held_;
  result_.asked = asked_;
  result_.changes = Changed(held_, asked_);
  pending_ = result_.changes;
  // What a module holds is known to the modules checked after it, whatever it is given.
  if (job_.segment) job_.segment->Holds(module_.index, module_.mac, TextOf(held_, Param::IP));
  CheckThenSet();
}

void WriteTask::CheckThenSet() {
  // A module IP that clashes is refused before any set, and a dry run says so too.
  if (auto refused = AddressRefusal()) {
    result_.outcome = {ExitStatus::AddressConflict, *refused};
    if (!job_.dryRun) RecordOutcome();
    return End();
  }
  // Every value is checked before the first set, so a value that cannot be sent leaves the module
  // as it was.
  const auto& toSend = job_.allFields ? AllOneKey() : pending_;
  for (Param p : toSend) {
    Message why;
    if (!ArgumentOf(p, asked_, why)) {
      result_.outcome = {ExitStatus::NotAnswering, why};
      if (!job_.dryRun) RecordOutcome();
      return End();
    }
  }
  if (job_.dryRun) {
    // What the module holds goes along, so that a script sees the whole module beside the changes.
    result_.state = WriteState::DryRun;
    result_.values = held_;
    return End();
  }
  if (pending_.empty() && !job_.allFields) {
    result_.state = WriteState::Unchanged;
    result_.values = held_;
    Judge(false);
    RecordOutcome();
    return End();
  }
  // The module's last answer may come more than once; the first set goes at the module's pace
  // after it, so that a late repeat is not taken for the set's answer.
  PauseThen(kSettleMs, [this] { StartSets(); });
}

std::optional<Message> WriteTask::AddressRefusal() {
  // What changes is judged: the one-key chain sends every field, but one sent as the module holds
  // it leaves the module as it was.
  const auto& changes = result_.changes;
  auto sets = [&changes](Param p) {
    return std::find(changes.begin(), changes.end(), p) != changes.end();
  };
  const ModuleAddresses addresses{
      TextOf(asked_, Param::IP), TextOf(asked_, Param::Mask), TextOf(asked_, Param::Gateway),
      sets(Param::IP),           sets(Param::Mask),           sets(Param::Gateway)};
  if (auto broken = AddressRuleBroken(addresses)) return broken;
  if (!job_.segment || !addresses.setsIp) return std::nullopt;
  if (auto conflict = job_.segment->Conflict(module_.index, addresses.ip)) return conflict;
  job_.segment->Takes(module_.index, module_.mac, addresses.ip);
  return std::nullopt;
}

void WriteTask::StartSets() {
  writing_ = true;
  if (job_.allFields) {
    pending_ = AllOneKey();
    // Each set of the chain is recorded as it goes out, and its answer as it comes.
    Workbench::SetWatch watch;
    watch.beforeSet = [this](Param p, const std::string& argument) -> Outcome {
      if (!Record(JournalLine("set").Text("field", RowOf(p).jsonKey).Text("value", argument))) {
        return {ExitStatus::JournalFailed, job_.journal->Failure()};
      }
      sent_.insert(p);
      return {};
    };
    watch.answered = [this](Param p, bool ok) {
      if (!ok) refused_.insert(p);
      Record(JournalLine("answer")
                 .Text("field", RowOf(p).jsonKey)
                 .Text("result", ok ? "ok" : "not acknowledged"));
    };
    Step(
        [this, watch](auto done) {
          return bench_.StartWriteAll(module_, asked_, std::move(done), &result_.set, watch);
        },
        [this](const Outcome& outcome) {
          if (result_.set == AllOneKey()) pending_.clear();
          if (outcome.status == ExitStatus::JournalFailed ||
              (job_.journal && job_.journal->Failed())) {
            return StopUnrecorded();
          }
          SetsOver(outcome);
        });
    return;
  }
  SetNext();
}

void WriteTask::SetNext() {
  if (pending_.empty() || interrupted_) return SetsOver({});
  const Param param = pending_.front();
  pending_.erase(pending_.begin());
  Message why;
  if (!Record(JournalLine("set")
                  .Text("field", RowOf(param).jsonKey)
                  .Text("value", ArgumentOf(param, asked_, why).value_or("")))) {
    return StopUnrecorded();
  }
  sent_.insert(param);
  Step(
      [this, param](auto done) { return bench_.StartSet(module_, param, asked_, std::move(done)); },
      [this, param](const Outcome& outcome) {
        if (outcome.refused) refused_.insert(param);
        if (outcome.Ok()) result_.set.push_back(param);
        if (!Record(JournalLine("answer")
                        .Text("field", RowOf(param).jsonKey)
                        .Text("result", outcome.Ok() ? "ok" : outcome.ForJson()))) {
          return StopUnrecorded();
        }
        if (!outcome.Ok()) return SetsOver(outcome);
        // The module needs a moment to store one parameter before it takes the next.
        PauseThen(300, [this] { SetNext(); });
      });
}

void WriteTask::SetsOver(const Outcome& failure) {
  Step([this](auto done) { return bench_.StartReadAll(module_, after_, std::move(done)); },
       [this, failure](const Outcome& outcome) {
         result_.outcome = failure.Ok() ? outcome : failure;
         Judge(outcome.Ok());
         if (outcome.Ok()) {
           result_.values = after_;
           result_.wrote = true;
           Record(JournalLine("after").Raw("values", JournalValues(after_)));
         }
         bool complete = failure.Ok() && pending_.empty() && outcome.Ok();
         // An acknowledgement may have been lost, or been another program's: what the module
         // holds, read back, is the report. A module that holds every value asked was written,
         // whatever its answers said on the way; one that refused a set was not.
         if (!complete && outcome.Ok() && !interrupted_ && result_.differences.empty() &&
             refused_.empty()) {
           complete = true;
           result_.outcome = {};
           result_.set = job_.allFields ? AllOneKey() : result_.changes;
         }
         // A set whose answer never settled may still have taken: a field the read-back shows
         // changed to the value asked was set, whatever its answers said.
         if (!complete && outcome.Ok()) {
           const ModuleParams asked = Format(asked_), after = Format(after_);
           for (Param p : result_.changes) {
             if (after[p] == asked[p] &&
                 std::find(result_.set.begin(), result_.set.end(), p) == result_.set.end()) {
               result_.set.push_back(p);
             }
           }
         }
         result_.state = complete              ? WriteState::Written
                         : result_.set.empty() ? WriteState::Untouched
                                               : WriteState::Partly;
         // An interrupted module is reported by what it holds, not by what it was asked.
         if (!complete && interrupted_) {
           result_.interrupted = true;
           result_.differences.clear();
           result_.wrote = false;
         }
         AfterLateAnswers([this] {
           RecordOutcome();
           End();
         });
       });
}

const std::vector<Param>& WriteTask::AllOneKey() {
  static const std::vector<Param> all = [] {
    std::vector<Param> params;
    for (const auto& row : Catalogue()) {
      if (row.oneKey) params.push_back(row.id);
    }
    return params;
  }();
  return all;
}

}  // namespace tovik
