#pragma once
// Why a serial device cannot be opened, in words that tell a user what to do about it: the device
// does not exist, the user may not open it (and which group would let them), or another program
// holds it. Qt-free; asks the system directly, since the port layer only knows that the open
// failed.

#include <span>
#include <string>

#include "platform/Texts.h"

namespace tovik {

// Empty when nothing is found in the way (the device opens and nobody holds it). Looks only after
// an open has failed: opening a serial port switches its modem lines, so it is not done on a hunch.
Message SerialOpenProblem(const std::string& device);

// Whether the system has a serial device of that name (a path on Linux, "COM3" or "\\.\COM3" on
// Windows), without opening it.
bool SerialDeviceExists(const std::string& device);

// The folders serial programs keep their lock files LCK..NAME in, in the order they look; the first
// usable one holds the lock.
std::span<const char* const> SerialLockFolders();

}  // namespace tovik
