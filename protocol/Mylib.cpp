#include "protocol/Mylib.h"

#include <cstdio>

#include "platform/HostFacts.h"

namespace tovik {

TMYCLASS MyClass;

const std::array<const char*, 21> TMYCLASS::CommandTable = {
    "AT\r\n",           "AT+SAVE\r\n",  "AT+DEFAULT\r\n", "AT+MODEL=?\r\n", "AT+MODEL=",
    "AT+GATEWAY=?\r\n", "AT+GATEWAY=",  "AT+MASK=?\r\n",  "AT+MASK=",       "AT+IP=?\r\n",
    "AT+IP=",           "AT+DIP=?\r\n", "AT+DIP=",        "AT+PORT=?\r\n",  "AT+PORT=",
    "AT+DPORT=?\r\n",   "AT+DPORT=",    "AT+UART=?\r\n",  "AT+UART=",       "AT+MAC=?\r\n",
    "AT+MAC="};

const std::array<const char*, 12> TMYCLASS::ConfigKeys = {
    "Model", "GateWay",  "Mask",    "IP",      "DIP",    "Port",
    "DPort", "BaudRate", "DataBit", "StopBit", "Parity", "MAC"};

std::string TMYCLASS::GetSelectedMac() const {
  if (SelectedModule < 0 || SelectedModule >= kMaxModules) return {};
  return ModuleMacs[static_cast<std::size_t>(SelectedModule)];
}

std::uint32_t TMYCLASS::TextToIP(const std::string& text) {
  // Group i of the dotted text becomes byte i; each group is read as a decimal number and cut to
  // eight bits, so the broadcast text gives all ones.
  std::uint32_t result = 0;
  int group = 0;
  unsigned value = 0;
  for (char c : text) {
    if (c == '.') {
      if (group < 4) result |= (value & 0xFFu) << (8 * group);
      ++group;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 0xFFFF) value = 0xFFFF;
    }
  }
  if (group < 4) result |= (value & 0xFFu) << (8 * group);
  return result;
}

std::string TMYCLASS::ResolveMac(const std::string& addressText) {
  auto mac = Host().MacOfAddress(TextToIP(addressText));
  if (!mac) return {};
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", (*mac)[0], (*mac)[1], (*mac)[2],
                (*mac)[3], (*mac)[4], (*mac)[5]);
  return text;
}

}  // namespace tovik
