#pragma once
// The modules a search found, for callers that are not the window: it grows as modules answer,
// bounded only by memory and a sanity limit far above any segment (the window keeps its 256-entry
// tables in its own). A module is its reply's source address and the module address it sent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "discovery/ModuleTable.h"

namespace tovik {

struct ListedModule {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  std::string address;  // the module address, as the bytes it sent
};

class ModuleList {
 public:
  // A /12 of modules: no broadcast segment holds that many, so reaching it means a flood.
  static constexpr std::size_t kSanityLimit = std::size_t{1} << 20;

  enum class Added { New, Repeat, Full };
  // Lists a module. A repeated answer (same address and module address) is the module listed
  // already; a module address or an IP that another listed module has is listed with the warning
  // the window gives for it, naming the first module listed there (at most one of each kind, in
  // constant time: a flood from one IP costs no more per answer than a segment of modules). Beyond
  // the sanity limit nothing more is listed.
  Added Add(std::uint32_t ip, std::uint16_t port, const std::string& address,
            const WarnShared& warn);
  void Clear();
  const std::vector<ListedModule>& Modules() const { return modules_; }
  std::size_t Size() const { return modules_.size(); }
  // The first `limit` IPs that answered in this module address, in the list's order, and how many
  // did in all.
  std::vector<std::uint32_t> IpsOf(const std::string& address, std::size_t limit,
                                   std::size_t& all) const;

 private:
  std::vector<ListedModule> modules_;
  std::unordered_map<std::uint32_t, std::size_t> firstByIp_;
  std::unordered_map<std::string, std::vector<std::size_t>> byAddress_;
  std::unordered_set<std::string> listed_;  // module address and IP of every module listed
};

// The window's warnings about two modules that share an address (texts for the operator).
std::string SameBothWarning(const std::string& address, const std::string& ipText);
std::string SameMacWarning(const std::string& address, const std::string& listedIp,
                           const std::string& ipText);
std::string SameIpWarning(const std::string& ipText, const std::string& listedAddress,
                          const std::string& address);

}  // namespace tovik
