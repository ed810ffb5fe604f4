#pragma once
// TComPort: the serial port component, over a serial device (the system's serial port in the
// programs, a test device in unit tests). Failures are exceptions, as the program expects of it.
// It shows nothing: the window's setup dialog asks the operator and hands the choices to it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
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
  TComPort(std::string name, std::unique_ptr<SerialDevice> device);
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
  // The ports the system lists (a device path it does not list may be set all the same).
  std::vector<std::string> AvailablePorts() const;
  // The settings to offer the operator for a change (`ports`: those the system lists): the current
  // ones with the port last named; while none has been named, a port that exists, and the port
  // takes the system's first as its own name, so that a choice cancelled opens that one.
  SerialSettings SetupProposal(const std::vector<std::string>& ports);
  // The operator's choices, applied also to an open port (another port name reopens it).
  void ApplySettings(const SerialSettings& chosen);

  // Bound to the receive event; the port is polled, so it is never raised.
  std::function<void(int count)> OnRxChar;

 private:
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
