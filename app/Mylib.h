#pragma once
// TMYCLASS: the window's state, shared by all its handlers (the modules found, the module chosen,
// the channel, the PC's own addresses), and the command texts. The window holds its one instance,
// MyClass, beside its module session, which alone holds what is in hand with the module (the step,
// its phase, the chain flags).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "discovery/ModuleTable.h"
#include "protocol/Catalogue.h"

namespace tovik {

class TMYCLASS : public ModuleTable {
 public:
  static constexpr int kMaxModules = 256;
  static constexpr int kSeenReplies = 512;

  std::array<std::uint32_t, kMaxModules> ModuleIPs{};
  std::array<std::uint16_t, kMaxModules> ModulePorts{};
  // Module address texts exactly as the modules sent them (bytes, not converted).
  std::array<std::string, kMaxModules> ModuleMacs{};
  std::int32_t ModuleCount = 0;
  static const std::array<const char*, kCommandTableSize> CommandTable;
  std::uint32_t LocalIP = 0;
  std::int32_t SelectedModule = -1;
  bool SerialMode = false;
  static const std::array<const char*, kConfigKeyCount> ConfigKeys;
  std::string LocalIPText;
  std::string LocalMac;
  std::string SelectedMac;
  std::array<std::string, kSeenReplies> SeenReplies{};

  // A copy of ModuleMacs[SelectedModule]; empty when nothing is selected.
  std::string GetSelectedMac() const;

  // Module tables and search intake.
  void ClearModules();
  std::string AddModule(std::uint32_t ip, std::uint16_t port, const std::string& address,
                        const WarnShared& warn) override;
  void ClearSeenReplies() override;
  bool CheckSeenReply(const std::string& address) const override;
  void RecordSeenReply(const std::string& address) override;
  bool Holds(std::uint32_t ip, const std::string& address) const override;
  // The list line of entry i: dotted address, ":", module address.
  std::string ModuleLine(int index) const;

  // CFG.ini: next to the executable where that folder may be written, else the user's
  // configuration folder (app/Config.cpp).
  std::string ReadConfigValue(const std::string& key) const;
  void WriteConfigValue(const std::string& key, const std::string& value) const;
};

}  // namespace tovik
