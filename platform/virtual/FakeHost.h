/*
 * Answers every host question from public fields a test fills in, with empty or absent results
 * where nothing was set; Ip builds the address values the maps use as keys.
 */
#pragma once
// Host facts a test sets by hand.

#include <map>

#include "platform/HostFacts.h"

namespace tovik {

class FakeHost : public HostFacts {
 public:
  std::string hostName = "bench-pc";
  std::map<std::string, std::vector<std::uint32_t>> names;  // host name -> addresses
  std::optional<std::uint32_t> firstLan;
  std::vector<AdapterInfo> adapters;
  std::map<std::uint32_t, std::string> interfaces;            // address -> interface
  std::map<std::uint32_t, std::array<std::uint8_t, 6>> macs;  // address -> MAC
  bool port5000Listed = false;
  std::string exeFolder = "/tmp/";
  std::string configFolder;  // empty: the executable's folder

  std::string HostName() override { return hostName; }
  std::vector<std::uint32_t> ResolveHost(const std::string& name) override {
    auto it = names.find(name);
    // An unknown name resolves to no address rather than failing.
    return it == names.end() ? std::vector<std::uint32_t>{} : it->second;
  }
  std::optional<std::uint32_t> FirstLanAddress() override { return firstLan; }
  std::vector<AdapterInfo> Adapters() override { return adapters; }
  std::string InterfaceOfAddress(std::uint32_t a) override {
    auto it = interfaces.find(a);
    return it == interfaces.end() ? std::string{} : it->second;
  }
  std::optional<std::array<std::uint8_t, 6>> MacOfAddress(std::uint32_t a) override {
    auto it = macs.find(a);
    if (it == macs.end()) return std::nullopt;
    return it->second;
  }
  bool Port5000Listed() override { return port5000Listed; }
  std::string ExecutableFolder() override { return exeFolder; }
  // Falls back to the executable's folder when configFolder is empty.
  std::string ConfigFolder() override { return configFolder.empty() ? exeFolder : configFolder; }
};

// Builds a network-order address from its four dotted numbers.
constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
  // The first number goes into the lowest byte: Ip(127, 0, 0, 1) is 0x0100007F, whose low byte
  // FakeNetwork::Local tests for 127.
  return a | (b << 8) | (c << 16) | (d << 24);
}

}  // namespace tovik
