#pragma once
// The serial device of the program on Windows, on the Win32 communications API: for the window and
// the command line alike. Reads return at once with what has arrived (the read timeouts say so),
// so it needs no loop of its own. Windows opens a COM port for one program at a time.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/SerialDevice.h"

namespace tovik {

class Win32SerialDevice : public SerialDevice {
 public:
  Win32SerialDevice() = default;
  ~Win32SerialDevice() override;
  Win32SerialDevice(const Win32SerialDevice&) = delete;
  Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

  // Opens a listed port ("COM3") or a device path ("\\.\COM10"); DTR and RTS are switched off
  // where the device has them.
  void Open(const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
  void Apply(const SerialSettings& settings) override;
  std::size_t Write(std::string_view bytes) override;
  std::string Read(std::size_t max) override;
  std::vector<std::string> AvailablePorts() override;
  // A read or a status query the system refused (the adapter was unplugged), with no byte left.
  bool Gone() override;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::string device_;
  bool refused_ = false;
};

// The path Windows opens for a port name: "COM3" -> "\\.\COM3" (which also reaches COM10 and
// above); a path given whole is kept.
std::string Win32DevicePath(const std::string& port);

// The COM ports the system lists (HARDWARE\DEVICEMAP\SERIALCOMM), in their natural order (COM2
// before COM10).
std::vector<std::string> ListSerialPorts();

}  // namespace tovik
