#pragma once
// A module table of fixed size as the window keeps it, seen from the search that fills it: the
// replies seen during one search, and the modules listed with their list lines.

#include <cstdint>
#include <functional>
#include <string>

namespace tovik {

// A warning that two modules share an address, and what it is about ("ip:" and the IP, "mac:" and
// the module address, "both:" and the two): a search says each once and counts the rest, so that a
// flood of answers from one IP under ever new module addresses draws one warning, not one per pair.
struct SharedAddressWarning {
  std::string about;
  // The text is made only when it is said: a flood must not format what nobody reads.
  std::function<std::string()> text;
};
using WarnShared = std::function<void(const SharedAddressWarning&)>;

class ModuleTable {
 public:
  virtual ~ModuleTable() = default;

  virtual void ClearSeenReplies() = 0;
  // Whether a reply with this module address is dropped before it is listed.
  virtual bool CheckSeenReply(const std::string& address) const = 0;
  virtual void RecordSeenReply(const std::string& address) = 0;
  // Stores a module when there is room and returns its list line, else empty text. Every warning
  // the reply draws (same module address, same IP) goes to `warn` in list order.
  virtual std::string AddModule(std::uint32_t ip, std::uint16_t port, const std::string& address,
                                const WarnShared& warn) = 0;
  // Whether the module answering from `ip` with this module address is listed already.
  virtual bool Holds(std::uint32_t ip, const std::string& address) const = 0;
};

}  // namespace tovik
