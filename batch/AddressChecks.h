#pragma once
// The checks of a module's address before it is set. Two modules on one IP, or a module on the
// PC's own address, cut both off the network, and a module on its subnet's network or broadcast
// address, or with a mask whose ones have gaps, is unreachable: such a write is refused for the
// module before any set command goes to it. The segment checks (what else on the segment answers
// from or holds the IP) may be overridden by the operator; the rules of the mask may not.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Texts.h"

namespace tovik {

// The dotted text as a host-order number; nothing unless it is four decimal numbers 0-255.
std::optional<std::uint32_t> ParseDotted(const std::string& text);
// The number of leading ones of a mask whose ones come first; nothing for a mask with gaps.
std::optional<int> MaskPrefix(std::uint32_t mask);

// The address fields of one module as the write leaves it, and which of them the write sets.
struct ModuleAddresses {
  std::string ip, mask, gateway;
  bool setsIp = false, setsMask = false, setsGateway = false;
};

// The first rule of the mask the addresses break: a mask with gaps; a module IP of 0.0.0.0, or
// the network or broadcast address of its mask; a gateway given (not 0.0.0.0, which means none)
// outside the module's subnet. Only what the write sets is judged: a module keeps what it holds.
std::optional<Message> MaskRuleBroken(const ModuleAddresses& addresses);

// What the run knows of the segment's addresses: where the modules the search found answer from,
// what each module read holds, what each module written is given, and the PC's own addresses.
// Modules are known by their line in the search's list.
class SegmentAddresses {
 public:
  void Answers(int module, const std::string& mac, const std::string& ip);
  void Holds(int module, const std::string& mac, const std::string& ip);
  void Takes(int module, const std::string& mac, const std::string& ip);
  void Pc(const std::string& adapter, const std::string& ip);
  // Modules whose read is under way (+1 as one begins, -1 as it ends): a new module IP waits for
  // them, so that what they hold is known when it is checked.
  void Reading(int change) { reading_ += change; }
  bool AllRead() const { return reading_ == 0; }

  // Who else on the segment has `ip` (other than `module`): "module AC:..:01 answers from it",
  // "this PC holds it (eth0)". Nothing when it is free.
  std::optional<Message> Conflict(int module, const std::string& ip) const;

 private:
  enum class How { Answers, Holds, Takes, Pc };
  struct Entry {
    int module;  // -1 for the PC
    How how;
    std::string who, ip;
  };
  std::vector<Entry> entries_;
  int reading_ = 0;
};

}  // namespace tovik
