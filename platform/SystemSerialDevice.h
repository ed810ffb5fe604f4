#pragma once
// The serial device of the system the program runs on: termios on Linux, the Win32 communications
// API on Windows.

#ifdef _WIN32
#include "platform/win32/Win32SerialDevice.h"
namespace tovik {
using SystemSerialDevice = Win32SerialDevice;
}
#else
#include "platform/TermiosSerialDevice.h"
namespace tovik {
using SystemSerialDevice = TermiosSerialDevice;
}
#endif
