#pragma once
// The checks that keep a plan from being read in a way its author did not mean: a bound on its
// size, short quotes of bad cells, and the ambiguities a reader would otherwise settle silently
// (a column or a key given twice, a row whose mac and ip name two modules, one module named by two
// rows). Qt-free; the plan reader and the write call them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/Plan.h"
#include "batch/Targets.h"
#include "platform/Texts.h"

namespace tovik {

// A plan is a bench's list of modules: a few thousand rows at most in practice. Anything larger is
// refused before it is read whole.
inline constexpr std::uintmax_t kPlanMaxBytes = 4u << 20;
inline constexpr std::size_t kPlanMaxRows = 20000;
// No value a module takes is longer than this; a longer cell is refused, quoted this far.
inline constexpr std::size_t kCellQuoteBytes = 80;

// `text` for a message: whole when it is short, else its first kCellQuoteBytes bytes (not cutting
// a UTF-8 character) and how long it is.
Message QuoteCell(std::string_view text);

// Throws UsageError "WHERE: FIELD: N bytes, too long for any value ('...')" for a cell longer than
// kCellQuoteBytes, so that no check after it echoes a long cell.
void CheckCellLength(const std::string& where, const std::string& field, std::string_view text);

// The first key given twice in one object of a JSON text, with the 1-based number of the module
// entry it is in (the top-level array's element, or 1 for a lone object): "entry 2: key 'port'
// given twice". Keys are compared as the JSON parser decodes them, in objects at any depth.
// Nothing for text that has no such key (whether or not it is JSON).
std::optional<Message> DuplicateJsonKey(std::string_view json);

// A CSV header that names a column twice (names compared in lower case): "column 3 'name' repeats
// column 2".
std::optional<Message> RepeatedColumn(const std::vector<std::string>& header);

// A module the search found, as a plan row is matched against it.
struct SeenModule {
  std::string ip, mac;
};

// What keeps a plan from meaning one thing for the modules found: a row naming a mac and an ip
// that belong to two modules, or one module named by two rows. The message names the rows.
std::optional<Message> PlanAmbiguity(const std::vector<PlanRow>& plan,
                                     const std::vector<SeenModule>& found);

// Whether the module IP given for every module (`shared`) would reach more than one module: the
// targets are all modules found or name several, and the plan does not give each module named its
// own IP. One address in several modules is a conflict on the operator's network, whatever each
// write reports, so such a write is refused before anything is sent.
bool SharedIpReachesMany(const Settings& shared, const Targets& targets,
                         const std::vector<PlanRow>& plan);

}  // namespace tovik
