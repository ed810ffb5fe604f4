#pragma once
// The running system's own parts, for the programs' entries and the few places that need more than
// an interface: the real-time loop, the serial device, the guard against a second copy, the
// arguments and console of a command-line program, its stop requests, the language of the desktop.
// Each implementation folder defines them (platform/posix with platform/linux, platform/win32); the
// build compiles the folder of the system it builds for, so no caller asks which system it is.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/SerialDevice.h"
#include "platform/Texts.h"

namespace tovik {

// An event loop that runs on real time and that a program turns itself.
class RealTimeLoop : public EventLoop {
 public:
  // Runs until Quit(); clears the request on return.
  virtual void Run() = 0;
  // Runs for `ms` of real time (or until Quit()).
  virtual void RunFor(int ms) = 0;
  // Runs until `done` holds, `timeoutMs` have passed or Quit() was called; returns `done()`.
  virtual bool RunUntil(const std::function<bool()>& done, int timeoutMs) = 0;
  // One turn: waits up to `maxWaitMs` for an event or the next timer, then dispatches what is ready
  // and due. Returns whether anything ran.
  virtual bool RunOnce(int maxWaitMs) = 0;
  virtual bool QuitRequested() const = 0;
};

// Keeps a second copy of the program from running for as long as the object lives; the system
// drops it when the process ends, also after a crash.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // False when another process holds the guard already (the mutex "already existed").
  virtual bool Acquired() const = 0;
};

std::unique_ptr<RealTimeLoop> MakeSystemLoop();
std::unique_ptr<SerialDevice> MakeSystemSerialDevice();
// The serial ports the system lists, without opening any.
std::vector<std::string> SystemSerialPorts();
std::unique_ptr<SingleInstance> GuardSingleInstance(const std::string& mutexName);

// The language the desktop speaks where the system says so beyond the locale variables (which
// LanguageFromEnvironment reads on every system); none where it does not.
std::optional<Language> DesktopLanguage();

// A command-line program's arguments in UTF-8, its program name first, with its standard output and
// error made to carry UTF-8 bytes as they are, and none of its three standard streams left closed.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// An operator at an interactive terminal on the program's standard input: `question` goes to the
// standard error and the line typed in answer comes back. Nothing when nobody can answer there
// (standard input a file, a pipe or the null device; no console) or the input ended unanswered.
std::optional<std::string> AskOperator(const std::string& question);
// Whether AskOperator has someone to ask.
bool OperatorAtTerminal();

// While the object lives, the operator's request to stop (Ctrl+C, a termination signal, the
// console closing) is noted instead of ending the program; a second request ends it at once.
class StopRequests {
 public:
  StopRequests();
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;
  bool Raised() const;
};

}  // namespace tovik
