#include "batch/WriteTask.h"

#include <algorithm>

namespace tovik {

namespace {

// The values as the journal keeps them: field name to text, the fields read only.
std::string JournalValues(const ModuleValues& values) {
  const ModuleParams text = Format(values);
  std::string json;
  for (const auto& row : Catalogue()) {
    if (!values[static_cast<std::size_t>(row.id)]) continue;
    json += (json.empty() ? "{" : ",") + JsonString(row.jsonKey) + ":" + JsonString(text[row.id]);
  }
  return json.empty() ? "{}" : json + "}";
}

std::string JournalFields(const std::vector<Param>& fields) {
  std::string json;
  for (Param p : fields) json += (json.empty() ? "[" : ",") + JsonString(RowOf(p).jsonKey);
  return json.empty() ? "[]" : json + "]";
}

const char* StateText(const ModuleResult& r) {
  if (r.outcome.status == ExitStatus::Interrupted && r.state == WriteState::Untouched) {
    return "interrupted";
  }
  switch (r.state) {
    case WriteState::Written:
      return r.outcome.Ok() && r.differences.empty() ? "written" : "written, differs";
    case WriteState::Unchanged:
      return "unchanged";
    case WriteState::Partly:
      return "partly written";
    case WriteState::Untouched:
      return "untouched";
    default:
      return "";
  }
}

}  // namespace

void WriteTask::Record(JournalLine line) {
  if (!job_.journal) return;
  job_.journal->Write(line.Text("ip", module_.ip).Text("mac", module_.mac));
}

// How the module's write ended, as the report will say it.
void WriteTask::RecordOutcome() {
  JournalLine line("outcome");
  line.Text("state", StateText(result_)).Raw("set", JournalFields(result_.set));
  if (!result_.outcome.Ok()) line.Text("message", result_.outcome.ForJson());
  std::string differences;
  for (const auto& d : result_.differences) {
    differences += (differences.empty() ? "[" : ",") + std::string("{\"field\":") +
                   JsonString(d.field) + ",\"asked\":" + JsonString(d.asked) +
                   ",\"module\":" + JsonString(d.module) + "}";
  }
  if (!differences.empty()) line.Raw("differences", differences + "]");
  Record(std::move(line));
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
  asked_ = Asked(held_, job_.For(module_));
  if (!job_.dryRun) Record(JournalLine("before").Raw("values", JournalValues(held_)));
  result_.held = held_;
  result_.asked = asked_;
  result_.changes = Changed(held_, asked_);
  pending_ = result_.changes;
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
    RecordOutcome();
    return End();
  }
  // The module's last answer may come more than once; the first set goes at the module's pace
  // after it, so that a late repeat is not taken for the set's answer.
  PauseThen(kSettleMs, [this] { StartSets(); });
}

void WriteTask::StartSets() {
  writing_ = true;
  if (job_.allFields) {
    pending_ = AllOneKey();
    // Each set of the chain is recorded as it goes out, and its answer as it comes.
    Workbench::SetWatch watch;
    watch.beforeSet = [this](Param p, const std::string& argument) {
      Record(JournalLine("set").Text("field", RowOf(p).jsonKey).Text("value", argument));
    };
    watch.answered = [this](Param p, bool ok) {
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
  Record(JournalLine("set")
             .Text("field", RowOf(param).jsonKey)
             .Text("value", ArgumentOf(param, asked_, why).value_or("")));
  Step(
      [this, param](auto done) { return bench_.StartSet(module_, param, asked_, std::move(done)); },
      [this, param](const Outcome& outcome) {
        Record(JournalLine("answer")
                   .Text("field", RowOf(param).jsonKey)
                   .Text("result", outcome.Ok() ? "ok" : outcome.ForJson()));
        if (!outcome.Ok()) return SetsOver(outcome);
        result_.set.push_back(param);
        // The module needs a moment to store one parameter before it takes the next.
        PauseThen(300, [this] { SetNext(); });
      });
}

void WriteTask::SetsOver(const Outcome& failure) {
  Step([this](auto done) { return bench_.StartReadAll(module_, after_, std::move(done)); },
       [this, failure](const Outcome& outcome) {
         result_.outcome = failure.Ok() ? outcome : failure;
         if (outcome.Ok()) {
           result_.values = after_;
           result_.wrote = true;
           result_.differences = Compare(Format(asked_), Format(after_));
         }
         if (outcome.Ok()) Record(JournalLine("after").Raw("values", JournalValues(after_)));
         bool complete = failure.Ok() && pending_.empty() && outcome.Ok();
         // An acknowledgement may have been lost, or been another program's: what the module
         // holds, read back, is the report. A module that holds every value asked was written,
         // whatever its answers said on the way.
         if (!complete && outcome.Ok() && !interrupted_ && result_.differences.empty()) {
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
           result_.differences.clear();
           result_.wrote = false;
         }
         RecordOutcome();
         End();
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
