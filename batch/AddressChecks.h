#pragma once
// The checks of a module's address before it is set. Two modules on one IP, or a module on the
// PC's own address, cut both off the network; a module on an address no host may hold (loopback,
// multicast, reserved, broadcast), on its subnet's network or broadcast address, with a mask that
// leaves no room for a host beside its gateway, or with a gateway it cannot reach, is unreachable:
// such a write is refused for the module before any set command goes to it. The segment checks
// (what else on the segment answers from or holds the IP) may be overridden by the operator; the
// address rules may not.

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

// The address fields of one module as the write leaves it (what it holds where the write does not
// set a field), and which of them the write sets.
struct ModuleAddresses {
  std::string ip, mask, gateway;
  bool setsIp = false, setsMask = false, setsGateway = false;
  bool Touched() const { return setsIp || setsMask || setsGateway; }
};

// The first rule the module's addresses break once written, judged as the triple the module will
// hold whenever the write changes one of them (a module keeps what it holds only while nothing of the
// three changes):
//   the module IP: not 0.0.0.0, loopback (127/8), multicast (224/4), reserved (240/4) or the
//     limited broadcast 255.255.255.255; not its subnet's network or broadcast address;
//   the mask: its ones first, and from /1 to /30 (a /31 or /32 leaves no gateway beside the
//     module);
//   the gateway: not 0.0.0.0, inside the module's subnet, and neither the module IP nor the
//     subnet's network or broadcast address.
// A value the module holds that is no dotted address cannot be judged: it is refused too, so that
// the operator gives it.
std::optional<Message> AddressRuleBroken(const ModuleAddresses& addresses);

// What the run knows of the segment's addresses: where the modules the search found answer from,
// what each of them holds (asked of every module before any module IP is set), what each module
// written is given, and the PC's own addresses. Modules are known by their line in the search's
// list.
class SegmentAddresses {
 public:
  void Answers(int module, const std::string& mac, const std::string& ip);
  void Holds(int module, const std::string& mac, const std::string& ip);
  void Takes(int module, const std::string& mac, const std::string& ip);
  void Pc(const std::string& adapter, const std::string& ip);
  // A module that did not say which IP it holds: it might hold any, so no module IP is free.
  void HoldsUnknown(int module, const std::string& mac);

  // Who else on the segment has `ip` (other than `module`): "module AC:..:01 answers from it",
  // "this PC holds it (eth0)", or a module that did not say what it holds. Nothing when it is free.
  std::optional<Message> Conflict(int module, const std::string& ip) const;

 private:
  enum class How { Answers, Holds, Takes, Pc, Unknown };
  struct Entry {
    int module;  // -1 for the PC
    How how;
    std::string who, ip;
  };
  std::vector<Entry> entries_;
};

}  // namespace tovik
