#pragma once
// The real-time loop of the system the program runs on, for the command line: poll() on Linux, the
// thread's message loop on Windows. Both offer the same turns (Run, RunFor, RunUntil, RunOnce).

#ifdef _WIN32
#include "platform/win32/Win32Loop.h"
namespace tovik {
using SystemLoop = Win32Loop;
}
#else
#include "platform/PollLoop.h"
namespace tovik {
using SystemLoop = PollLoop;
}
#endif
