#pragma once
// The serial device of the program on a POSIX system, on termios: for the window and the command
// line alike.
// It needs no loop of its own: writes go out at once and a read takes what has arrived without
// waiting, so it works under any event loop.
//
// While open it holds the device the way serial programs agree to: a lock file LCK..NAME (the
// UUCP convention other serial programs and SerialOpenProblem read), an flock on the descriptor
// and the terminal's exclusive mode, so a second program cannot talk on the same line.

#include <string>
#include <vector>

#include "platform/SerialDevice.h"

namespace tovik {

class TermiosSerialDevice : public SerialDevice {
 public:
  TermiosSerialDevice() = default;
  ~TermiosSerialDevice() override;
  TermiosSerialDevice(const TermiosSerialDevice&) = delete;
  TermiosSerialDevice& operator=(const TermiosSerialDevice&) = delete;

  // Opens a listed port or a typed device path (a pseudo-terminal, a serial bridge); DTR and RTS
  // are switched off where the device has them.
  void Open(const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  void Apply(const SerialSettings& settings) override;
  std::size_t Write(std::string_view bytes) override;
  std::string Read(std::size_t max) override;
  std::vector<std::string> AvailablePorts() override;
  // The first port the system lists (COM1 is no name here).
  std::string FirstPort() override;
  // A hang-up or an error on the descriptor, or a read the system refused, with no byte left.
  bool Gone() override;

 private:
  void Configure(const SerialSettings& settings);

  int fd_ = -1;
  std::string device_;
  std::string lockPath_;      // the lock file this device made; empty when none could be made
  bool readRefused_ = false;  // a read failed for want of the device since it was opened
};

// The device paths (/dev/...) of the serial ports the system lists, sorted; each POSIX system lists
// them its own way (platform/linux/SerialPorts.cpp: those with a driver behind them, a legacy 8250
// port only where a UART answers at its address).
std::vector<std::string> ListSerialPorts();

}  // namespace tovik
