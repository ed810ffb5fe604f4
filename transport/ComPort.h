#pragma once
// TComPort: the serial port component of the window, over a serial device (QSerialPort in the
// program, a test device in unit tests). Failures are exceptions, as the program expects of it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/SerialDevice.h"
#include "platform/SerialSettings.h"

namespace tovik {

// Baud rates by ordinal; br460800 is ours, so that every rate of the window's baud box has one and
// entry i of the module's baud box matches ordinal i + 1 for all sixteen entries.
enum TBaudRate : int {
  brCustom = 0,
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200,
  br128000,
  br256000,
  br460800
};

// The rate of an ordinal, 0 for brCustom; and the ordinal of a rate, brCustom when it has none.
int BaudRateValue(TBaudRate rate);
TBaudRate BaudRateOf(int value);

class TComPort : public TComponent {
 public:
  TComPort(std::string name, Dialogs& dialogs, std::unique_ptr<SerialDevice> device);
  ~TComPort() override;

  void Open();
  void Close();
  bool Connected() const;
  void SetConnected(bool connected);
  TBaudRate BaudRate() const;
  void SetBaudRate(TBaudRate rate);
  const std::string& Port() const { return settings_.port; }
  void SetPort(std::string port) {
    settings_.port = std::move(port);
    portChosen_ = true;
  }
  SerialSettings& Settings() { return settings_; }
  // Writes the text; returns the count of bytes written.
  int WriteStr(const std::string& text);
  // Reads at once what has arrived, at most `count` bytes, possibly none.
  int ReadStr(std::string& text, int count);
  // The open device went away (its other end closed, or it was unplugged): nothing more will come.
  bool DeviceGone() const;
  // The modal setup dialog with the ports the system lists (a device path may be typed). It
  // proposes the port last chosen, or the first listed port while none has been. OK applies the
  // choices, also to an open port (another port name reopens it); Cancel keeps the settings. Throws
  // when the system lists no port and the operator named none (cancelled or left it empty): the
  // computer has no serial port.
  void ShowSetupDialog();

  // Bound to the receive event; the port is polled, so it is never raised.
  std::function<void(int count)> OnRxChar;

 private:
  void ApplySettings(const SerialSettings& chosen);

  Dialogs& dialogs_;
  std::unique_ptr<SerialDevice> device_;
  SerialSettings settings_;
  bool portChosen_ = false;  // a port was named (by the dialog or SetPort) since the start
};

// One collection of a module's answer: whatever arrived since the command (several lines
// included, at most 1024 bytes), as a NUL-ended text: a NUL byte from the line ends it. nullopt
// when nothing arrived.
std::optional<std::string> ReadAnswer(TComPort& port);

// One command's answer over a serial line, which may come in pieces (a slow module, an adapter that
// holds bytes back): it is taken when it is complete, that is when it ends with CR LF; a part waits
// for the rest. What arrives after its command was given up, or before the next command goes out,
// belongs to no later command: it is dropped, the rest of a line cut off included.
class SerialAnswer {
 public:
  enum class State { Nothing, Part, Complete };
  // Reads what arrived since the last look and adds it to the part held.
  State Collect(TComPort& port);
  // The complete answer; the collector then holds nothing.
  std::string Take();
  // What is held so far.
  const std::string& Held() const { return held_; }
  // Before a frame goes out: what arrived is no answer to it.
  void Discard(TComPort& port);
  // The command's time ran out with a part held: the part is dropped, and the rest of its line
  // will be when it comes.
  void GiveUp();

 private:
  void Add(std::string text);

  std::string held_;
  bool skipToLineEnd_ = false;
};

// What the operator is told when a serial port cannot be opened.
std::string PortUnavailableText(const std::string& port);

}  // namespace tovik
