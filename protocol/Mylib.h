#pragma once
// TMYCLASS: the state every part of the program shares (the modules found, the module chosen, the
// channel, the command in progress, the PC's own addresses), and the command texts. One instance,
// MyClass, exists before the window and after it.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "protocol/Catalogue.h"
#include "protocol/Codes.h"

namespace tovik {

class TMYCLASS {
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
  std::uint16_t PendingCommand = pcIdle;
  std::int32_t SelectedModule = -1;
  bool AckPending = false;
  bool SerialMode = false;
  bool WriteAll = false;
  static const std::array<const char*, kConfigKeyCount> ConfigKeys;
  bool SingleQuery = false;
  std::string LocalIPText;
  std::string LocalMac;
  std::string SelectedMac;
  std::array<std::string, kSeenReplies> SeenReplies{};

  // A copy of ModuleMacs[SelectedModule]; empty when nothing is selected.
  std::string GetSelectedMac() const;
  // The network-order address of a dotted text ("255.255.255.255" gives all ones).
  static std::uint32_t TextToIP(const std::string& text);
  // The MAC text ("%02x:" groups, lowercase) of the PC's adapter holding a dotted address; empty
  // when no adapter holds it.
  static std::string ResolveMac(const std::string& addressText);

  // Module tables and search intake.
  void ClearModules();
  // Stores a module when there is room and returns its list line, else empty text. Every warning
  // the reply draws (same module address, same IP) goes to `warn` in list order.
  std::string AddModule(std::uint32_t ip, std::uint16_t port, const std::string& address,
                        const std::function<void(const std::string&)>& warn);
  void ClearSeenReplies();
  bool CheckSeenReply(const std::string& address) const;
  void RecordSeenReply(const std::string& address);
  // The list line of entry i: dotted address, ":", module address.
  std::string ModuleLine(int index) const;

  // CFG.ini: next to the executable where that folder may be written, else the user's
  // configuration folder (app/Config.cpp).
  std::string ReadConfigValue(const std::string& key) const;
  void WriteConfigValue(const std::string& key, const std::string& value) const;
};

extern TMYCLASS MyClass;

}  // namespace tovik
