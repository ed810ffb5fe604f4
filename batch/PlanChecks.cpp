#include "batch/PlanChecks.h"

#include <map>
#include <set>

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

// A small reader of JSON's structure: enough to see each object's keys. It does not judge the
// text; the JSON parser does that.
class KeyScanner {
 public:
  explicit KeyScanner(std::string_view text) : text_(text) {}

  std::optional<Message> Run() {
    SkipSpace();
    if (Peek() == '[') {
      ++at_;
      for (int entry = 1;; ++entry) {
        SkipSpace();
        if (Peek() == ']' || Done()) return {};
        if (auto found = Value(entry)) return found;
        if (failed_) return {};
        SkipSpace();
        if (Peek() != ',') return {};
        ++at_;
      }
    }
    auto found = Value(1);
    return failed_ ? std::nullopt : found;
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool Done() const { return at_ >= text_.size(); }
  char Peek() const { return Done() ? '\0' : text_[at_]; }
  void SkipSpace() {
    while (!Done() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
  }

  // A string's bytes, escapes kept as they stand (two spellings of one key are rare enough).
  std::optional<std::string> String() {
    if (Peek() != '"') return std::nullopt;
    const std::size_t start = ++at_;
    while (!Done() && Peek() != '"') at_ += Peek() == '\\' ? 2 : 1;
    if (Done()) return std::nullopt;
    return std::string(text_.substr(start, at_++ - start));
  }

  std::optional<Message> Value(int entry) {
    if (++depth_ > kMaxDepth) {
      failed_ = true;
      return {};
    }
    std::optional<Message> found;
    SkipSpace();
    if (Peek() == '{') {
      found = Object(entry);
    } else if (Peek() == '[') {
      ++at_;
      while (!failed_ && !found) {
        SkipSpace();
        if (Peek() == ']') {
          ++at_;
          break;
        }
        found = Value(entry);
        SkipSpace();
        if (Peek() == ',') {
          ++at_;
        } else if (Peek() != ']') {
          failed_ = true;
        }
      }
    } else if (Peek() == '"') {
      failed_ = !String();
    } else {
      while (!Done() && std::string_view(",]} \t\r\n").find(Peek()) == std::string_view::npos) {
        ++at_;
      }
    }
    --depth_;
    return found;
  }

  std::optional<Message> Object(int entry) {
    ++at_;
    std::set<std::string> keys;
    for (;;) {
      SkipSpace();
      if (Peek() == '}') {
        ++at_;
        return {};
      }
      auto key = String();
      SkipSpace();
      if (!key || Peek() != ':') {
        failed_ = true;
        return {};
      }
      ++at_;
      if (!keys.insert(*key).second) {
        return Message("cli.plan.key_twice",
                       {{"entry", std::to_string(entry)}, {"key", QuoteCell(*key)}});
      }
      if (auto found = Value(entry)) return found;
      if (failed_) return {};
      SkipSpace();
      if (Peek() == ',') {
        ++at_;
      } else if (Peek() != '}') {
        failed_ = true;
        return {};
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

bool Matches(const PlanRow& row, const SeenModule& m) {
  if (!row.mac.empty()) return Lower(row.mac) == Lower(m.mac);
  return row.ip == m.ip;
}

}  // namespace

std::optional<Message> DuplicateJsonKey(std::string_view json) {
  return KeyScanner(json).Run();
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
      if (m.ip == row.ip && Lower(m.mac) != Lower(row.mac)) {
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
