#pragma once
// The envelope of a datagram on port 5000: "<" + module address + ">," + the rest. A module signs
// its answers with its address this way, and a PC's search request carries the all-zero address
// followed by "<" and the PC's own address. The one reader of it for every path: the channels, the
// search and the diagnosis read the same address and the same reply from the same bytes.

#include <optional>
#include <string_view>

namespace tovik {

// The module address of a search request: every module answers it.
inline constexpr std::string_view kSearchAddress = "00:00:00:00:00:00";

struct Envelope {
  // Whatever stands between "<" and the first ">" (never empty), as the module sent it.
  std::string_view address;
  // Everything after ">," (a NUL byte and what follows it included: the reply reader stops there).
  std::string_view reply;
};

// The envelope of `datagram`, or nullopt when it has none: no "<" at the start, no address, or no
// "," right after the first ">".
std::optional<Envelope> ReadEnvelope(std::string_view datagram);

// Another PC's search request: the all-zero address and "<" where a reply would begin.
bool IsSearchRequest(const Envelope& envelope);
// A module's answer to the search: its reply begins with "OK".
bool AnswersSearch(const Envelope& envelope);

}  // namespace tovik
