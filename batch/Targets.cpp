/*
 * Turns a batch's targets into one result per module from the search's list, and gives the fixed
 * words for write and field states. Resolve walks the targets in the order given. It takes every
 * found module for "all"; otherwise it takes each MAC (exact text first, then any case or
 * separator form) and each IP. A module reached twice is taken once, by its list index, and a
 * target that matches nothing becomes a NoModule result. AllNamedFound tells whether each named
 * target has a module in the list yet.
 */
#include "batch/Targets.h"
#include "batch/Values.h"
#include "platform/Texts.h"

#include <algorithm>
#include <cctype>

namespace tovik {

namespace {

bool SameAddressText(const std::string& a, const std::string& b) {
  return SameModuleAddress(a, b);
}

}  // namespace

// The modules the targets name, in the order given; a target nothing answered for stays as a
// failed result.
std::vector<ModuleResult> Resolve(const Targets& targets, const std::vector<FoundModule>& found) {
  std::vector<ModuleResult> results;
  std::vector<int> taken;
  auto take = [&](const FoundModule& m) {
    // A module named both by its MAC and by its IP, or by two forms of one MAC, gives one result;
    // `taken` holds the list indexes already used.
    if (std::find(taken.begin(), taken.end(), m.index) != taken.end()) return;
    taken.push_back(m.index);
    ModuleResult r;
    r.module = m;
    results.push_back(std::move(r));
  };
  if (targets.all) {
    for (const auto& m : found) take(m);
    return results;
  }
  for (const auto& mac : targets.macs) {
    // The address as listed; a different case is accepted too, as people type MACs both ways.
    bool any = false;
    for (const auto& m : found) {
      if (m.mac == mac) any = true, take(m);
    }
    // The looser match runs only when no exact text matched, so a MAC typed as "4E-17-…" reaches
    // "4e:17:…", while an exact match keeps a differently written twin out.
    for (const auto& m : found) {
      if (!any && SameAddressText(m.mac, mac)) any = true, take(m);
    }
    if (!any) {
      ModuleResult r;
      // Index -1 marks a target with no module; only the mac slot is filled, in the order
      // Modules() builds: index, ip, mac, address.
      r.module = {-1, "", mac, ""};
      r.outcome = {ExitStatus::NoModule, Message("cli.outcome.no_module_mac", {{"mac", mac}})};
      results.push_back(std::move(r));
    }
  }
  for (const auto& ip : targets.ips) {
    bool any = false;
    for (const auto& m : found) {
      // IPs are compared as exact text, unlike MACs; every module answering from that IP is taken.
      if (m.ip == ip) any = true, take(m);
    }
    if (!any) {
      ModuleResult r;
      r.module = {-1, ip, "", ""};
      r.outcome = {ExitStatus::NoModule, Message("cli.outcome.no_module_ip", {{"ip", ip}})};
      results.push_back(std::move(r));
    }
  }
  return results;
}

bool AllNamedFound(const Targets& targets, const std::vector<FoundModule>& found) {
  if (targets.all) return false;
  for (const auto& mac : targets.macs) {
    // Unlike Resolve's first pass, any case or separator form counts here.
    if (std::none_of(found.begin(), found.end(),
                     [&](const FoundModule& m) { return SameAddressText(m.mac, mac); })) {
      return false;
    }
  }
  for (const auto& ip : targets.ips) {
    if (std::none_of(found.begin(), found.end(),
                     [&](const FoundModule& m) { return m.ip == ip; })) {
      return false;
    }
  }
  return true;
}

const char* WriteStateName(WriteState state, bool differs) {
  switch (state) {
    case WriteState::Written:
      return "written";
    case WriteState::Unchanged:
      return "unchanged";
    case WriteState::DryRun:
      return "dry-run";
    case WriteState::Partly:
      return "partly written";
    case WriteState::Untouched:
      return "untouched";
    case WriteState::Verified:
      return differs ? "differs" : "matches";
    // None, like a value outside the enum, falls through to the empty name.
    case WriteState::None:
      break;
  }
  return "";
}

const char* FieldStateName(FieldState state) {
  switch (state) {
    case FieldState::Written:
      return "written";
    case FieldState::Acknowledged:
      return "acknowledged";
    case FieldState::Unchanged:
      return "unchanged";
    case FieldState::Refused:
      return "refused";
    case FieldState::Differs:
      return "differs";
    case FieldState::NotSent:
      return "not sent";
    case FieldState::Elsewhere:
      return "changed elsewhere";
  }
  return "";
}

}  // namespace tovik
