#pragma once
// The serial device of the program, on Qt's serial port. It works whether or not a Qt event loop
// runs: reads and writes use Qt's non-waiting calls instead of relying on its notifiers, so the
// device serves the Qt window and a Qt-free loop alike (a QCoreApplication must exist).

#include <memory>

#include "platform/SerialDevice.h"

class QSerialPort;

namespace tovik {

class QtSerialDevice : public SerialDevice {
 public:
  QtSerialDevice();
  ~QtSerialDevice() override;

  // Opens a listed port or a typed device path (a pseudo-terminal, a serial bridge); DTR and RTS
  // are switched off where the device has them.
  void Open(const SerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override;
  void Apply(const SerialSettings& settings) override;
  std::size_t Write(std::string_view bytes) override;
  std::string Read(std::size_t max) override;
  // The device paths (/dev/...) of the ports the system lists.
  std::vector<std::string> AvailablePorts() override;
  // A hang-up or an error on the descriptor, or a read the system refused, with no byte left.
  bool Gone() override;

 private:
  void Configure(const SerialSettings& settings);
  void DrainOutput();

  std::unique_ptr<QSerialPort> port_;
  bool readRefused_ = false;  // a read failed for want of the device since it was opened
};

}  // namespace tovik
