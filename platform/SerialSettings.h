#pragma once
#include <string>

namespace tovik {

enum class StopBits { One, OnePointFive, Two };
enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { None, Hardware, Software };

// The line settings of a serial port, as the setup dialog edits them.
struct SerialSettings {
  std::string port = "COM1";
  int baudRate = 115200;
  int dataBits = 8;
  StopBits stopBits = StopBits::One;
  Parity parity = Parity::None;
  FlowControl flowControl = FlowControl::None;
};

}  // namespace tovik
