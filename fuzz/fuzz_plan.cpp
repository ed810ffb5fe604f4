// A plan file's bytes (CSV or JSON) into tovik-cli's plan reader: it gives rows, each naming its
// module, within the bound; or it refuses with a UsageError whose message is one line that quotes
// no long piece of the file. The checks that need the modules found run on what it gives; and any
// bytes, written as read --csv writes a cell, read back as themselves.

#include <string>
#include <vector>

#include "batch/Plan.h"
#include "batch/PlanChecks.h"
#include "batch/Values.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  using tovik::fuzz::Require;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto twice = DuplicateJsonKey(text)) {
    const std::string said = TextIn(Language::English, *twice);
    Require(said.size() < 256, "a repeated key is quoted short", said);
  }
  // Whatever bytes a module holds, the cell read --csv writes of them reads back as those bytes.
  if (const std::string value = text.substr(0, kCellQuoteBytes); !value.empty()) {
    const auto back = ParsePlan("mac,port\n" + PlanCsvCell(value) + ",1\n", "plan.csv");
    // A module address in Windows' dashed form is read as the colon one it names.
    Require(back.size() == 1 && back[0].mac == MacWithColons(value),
            "a CSV cell reads back exactly", value);
  }
  try {
    const auto plan = ParsePlan(text, "plan.csv");
    Require(!plan.empty() && plan.size() <= kPlanMaxRows, "a plan's rows are within the bound");
    for (const auto& row : plan) {
      Require(!row.mac.empty() || !row.ip.empty(), "every row names its module", row.where);
      Require(row.mac.size() <= kCellQuoteBytes, "no module address longer than a cell", row.mac);
    }
    const std::vector<SeenModule> found = {{"198.18.1.10", "4E:17:00:00:00:0A"},
                                           {"198.18.1.11", "4E:17:00:00:00:0B"}};
    if (auto why = PlanAmbiguity(plan, found)) {
      const std::string said = TextIn(Language::English, *why);
      Require(said.size() < 1024, "an ambiguity is said short", said);
    }
  } catch (const UsageError& e) {
    const std::string message = e.what();
    Require(message.find('\n') == std::string::npos, "a refusal is one line", message);
    Require(message.size() < 1024, "a refusal quotes no long piece of the plan", message);
  }
  return 0;
}
