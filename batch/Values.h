#pragma once
// The checks of every value a user can give (an option, a plan's cell, a CFG.ini key). Everything
// here is refused before a socket is bound or a port opened, so a typo never sends a half-checked
// value to a module.

#include <stdexcept>
#include <string>
#include <vector>

#include "batch/Escape.h"

namespace tovik {

// A value (on a command line, in a plan or a configuration file) that cannot be used; the message
// says what to change. The values it quotes may
// come from a file and hold any byte, so the message is kept escaped: a NUL cannot cut it short and
// a line break cannot forge a line.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(EscapeControls(message)) {}
};

// Value checks. Each returns the value in the form the window's controls take, or throws
// UsageError naming `option`.
std::string CheckIPv4(const std::string& option, const std::string& text);
int CheckNumber(const std::string& option, const std::string& text, int min, int max);
// Work mode name (TCP_Server, TCP_Client, UDP, UDP_Server, any case) -> list index.
int CheckModel(const std::string& option, const std::string& text);
// "on" / "off" -> list index of the DHCP box (1 / 0).
int CheckDhcp(const std::string& option, const std::string& text);
// A rate of the module's baud list (the window's list, 110 to 460800), as text.
std::string CheckBaud(const std::string& option, const std::string& text);
// A device name: UTF-8 that CP936 can hold in 15 bytes, no control characters.
std::string CheckName(const std::string& option, const std::string& text);

struct UartSetting {
  std::string baud;      // text of the baud box
  std::string dataBits;  // "8" or "9"
  int stopIndex = 1;     // 0 "0.5", 1 "1", 2 "1.5", 3 "2"
  int parityIndex = 0;   // 0 None, 1 Odd, 2 Even
};
// "BAUD,DATA,STOP,PARITY", e.g. "115200,8,1,None".
UartSetting CheckUart(const std::string& option, const std::string& text);

// The window's lists, which the checks above follow.
// The text with ASCII letters in lower case (options and field names are matched that way).
std::string Lower(std::string text);

const std::vector<std::string>& ModelNames();
const std::vector<std::string>& BaudRates();
const std::vector<std::string>& StopBitNames();
const std::vector<std::string>& ParityNames();

}  // namespace tovik
