#include "batch/PlanChecks.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "batch/Values.h"

namespace tovik {

Message QuoteCell(std::string_view text) {
  if (text.size() <= kCellQuoteBytes) return Message::Literal("'" + std::string(text) + "'");
  std::size_t cut = kCellQuoteBytes;
  // Back to the start of a UTF-8 character: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return Message("cli.plan.cut_quote", {{"text", std::string(text.substr(0, cut))},
                                        {"bytes", std::to_string(text.size())}});
}

void CheckCellLength(const std::string& where, const std::string& field, std::string_view text) {
  if (text.size() <= kCellQuoteBytes) return;
  throw UsageError(Message("cli.plan.cell_too_long", {{"where", where},
                                                      {"field", field},
                                                      {"bytes", std::to_string(text.size())},
                                                      {"quote", QuoteCell(text)}}));
}

namespace {

// The keys of each open object as the JSON parser decodes them (a key that spells a letter as an
// escape is the same key), at every depth, seen through the parser's own event interface. The first
// key given twice ends the parse; text that is no JSON ends it too, and the parser says why when
// the plan is read.
class KeyWatch {
 public:
  using Json = nlohmann::json;

  std::optional<Message> found;

  bool null() { return Element(); }
  bool boolean(bool) { return Element(); }
  bool number_integer(Json::number_integer_t) { return Element(); }
  bool number_unsigned(Json::number_unsigned_t) { return Element(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Element(); }
  bool string(Json::string_t&) { return Element(); }
  bool binary(Json::binary_t&) { return Element(); }
  bool start_object(std::size_t) {
    Element();
    objects_.emplace_back();
    ++depth_;
    return true;
  }
  bool key(Json::string_t& key) {
    if (objects_.back().insert(key).second) return true;
    found =
        Message("cli.plan.key_twice", {{"entry", std::to_string(entry_)}, {"key", QuoteCell(key)}});
    return false;
  }
  bool end_object() {
    objects_.pop_back();
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) {
      topArray_ = true;
    } else {
      Element();
    }
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

 private:
  // Counts the module entries: the top-level array's elements, or the one lone object.
  bool Element() {
    if (depth_ == 0) {
      entry_ = 1;
    } else if (depth_ == 1 && topArray_) {
      ++entry_;
    }
    return true;
  }

  std::vector<std::set<std::string>> objects_;
  int depth_ = 0;
  int entry_ = 0;
  bool topArray_ = false;
};

bool Matches(const PlanRow& row, const SeenModule& m) {
  if (!row.mac.empty()) return SameModuleAddress(row.mac, m.mac);
  return row.ip == m.ip;
}

}  // namespace

std::optional<Message> DuplicateJsonKey(std::string_view json) {
  KeyWatch watch;
  nlohmann::json::sax_parse(json.begin(), json.end(), &watch);
  return watch.found;
}

std::optional<Message> RepeatedColumn(const std::vector<std::string>& header) {
  std::map<std::string, std::size_t> seen;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const std::string name = Lower(header[c]);
    if (name.empty()) continue;
    if (auto [it, fresh] = seen.emplace(name, c); !fresh) {
      return Message("cli.plan.column_repeats", {{"n", std::to_string(c + 1)},
                                                 {"name", QuoteCell(header[c])},
                                                 {"first", std::to_string(it->second + 1)}});
    }
  }
  return {};
}

std::optional<Message> PlanAmbiguity(const std::vector<PlanRow>& plan,
                                     const std::vector<SeenModule>& found) {
  for (const auto& row : plan) {
    if (row.mac.empty() || row.ip.empty()) continue;
    for (const auto& m : found) {
      if (m.ip == row.ip && !SameModuleAddress(m.mac, row.mac)) {
        return Message("cli.plan.mac_ip_differ",
                       {{"where", row.where}, {"mac", row.mac}, {"ip", row.ip}, {"found", m.mac}});
      }
    }
  }
  for (const auto& m : found) {
    const PlanRow* first = nullptr;
    for (const auto& row : plan) {
      if (!Matches(row, m)) continue;
      if (first) {
        return Message(
            "cli.plan.rows_one_module",
            {{"first", first->where}, {"second", row.where}, {"mac", m.mac}, {"ip", m.ip}});
      }
      first = &row;
    }
  }
  return {};
}

namespace {

// Whether the plan gives each module named its own module IP, so that a shared one goes nowhere.
bool PlanAddressesEvery(const Targets& targets, const std::vector<PlanRow>& plan) {
  if (targets.all) return false;
  auto addressed = [](const PlanRow* row) { return row && row->settings.Gives(Param::IP); };
  for (const auto& mac : targets.macs) {
    if (!addressed(RowFor(plan, mac, ""))) return false;
  }
  for (const auto& ip : targets.ips) {
    if (!addressed(RowFor(plan, "", ip))) return false;
  }
  return true;
}

}  // namespace

bool SharedIpReachesMany(const Settings& shared, const Targets& targets,
                         const std::vector<PlanRow>& plan) {
  const std::size_t named = targets.macs.size() + targets.ips.size();
  return shared.Gives(Param::IP) && (targets.all || named > 1) &&
         !PlanAddressesEvery(targets, plan);
}

}  // namespace tovik
