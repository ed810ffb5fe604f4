#pragma once
// A serial device for unit tests: records what the program writes and hands back what a test (or an
// in-process module model) queued for reading.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/SerialDevice.h"

namespace tovik {

class FakeSerialDevice : public SerialDevice {
 public:
  void Open(const SerialSettings& settings) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void Apply(const SerialSettings& settings) override { applied = settings; }
  std::size_t Write(std::string_view bytes) override;
  std::string Read(std::size_t max) override;
  std::vector<std::string> AvailablePorts() override { return ports; }
  bool Gone() override { return gone; }
  std::string FirstPort() override { return firstPort; }

  // Ports that exist; opening any other name throws.
  std::set<std::string> existing = {"COM1", "/dev/ttyS0"};
  std::vector<std::string> ports = {"COM1"};
  std::vector<std::string> written;               // each Write call
  std::string incoming;                           // what the next Read returns (up to its limit)
  SerialSettings applied;                         // the settings of the last Open or Apply
  std::function<void(std::string_view)> onWrite;  // a module model answers here
  std::function<void()> onRead;                   // runs at every Read, before it takes anything
  bool gone = false;                              // the device went away (see SerialDevice::Gone)
  std::string firstPort;                          // empty: COM1, as on Windows
  int opens = 0;
  int reads = 0;

 private:
  bool open_ = false;
};

}  // namespace tovik
