#pragma once
// A serial device as the port component uses it. Failures are exceptions (std::runtime_error) with
// a text for the operator.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SerialSettings.h"

namespace tovik {

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Opens the device with these settings (port = device name or path); throws when it does not
  // exist or is busy.
  virtual void Open(const SerialSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Applies new line settings to an open device.
  virtual void Apply(const SerialSettings& settings) = 0;
  virtual std::size_t Write(std::string_view bytes) = 0;
  // Returns at once with what has arrived, at most `max` bytes.
  virtual std::string Read(std::size_t max) = 0;
  // The serial ports the system lists.
  virtual std::vector<std::string> AvailablePorts() = 0;
  // The port a component holds until one is chosen; empty: the component's own first name (COM1).
  // Where ports are paths, COM1 names none and the system's first serial device is meant.
  virtual std::string FirstPort() { return {}; }
  // Whether the open device has gone away with nothing left to read: the other end of a
  // pseudo-terminal closed, a USB adapter was unplugged (the kernel hangs the line up). Reads then
  // bring nothing ever again. A device that cannot tell says no.
  virtual bool Gone() { return false; }
};

}  // namespace tovik
