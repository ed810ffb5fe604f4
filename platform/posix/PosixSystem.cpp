// The parts of the system seam any POSIX system shares.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/System.h"
#include "platform/TextSystem.h"
#include "platform/posix/PollLoop.h"
#include "platform/posix/PosixHost.h"
#include "platform/posix/TermiosSerialDevice.h"

namespace tovik {

std::unique_ptr<RealTimeLoop> MakeSystemLoop() {
  return std::make_unique<PollLoop>();
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
  return std::make_unique<TermiosSerialDevice>();
}

std::vector<std::string> SystemSerialPorts() {
  return ListSerialPorts();
}

std::unique_ptr<SingleInstance> GuardSingleInstance(const std::string& mutexName) {
  return std::make_unique<SingleInstanceLock>(mutexName);
}

// The locale variables say it all.
std::optional<Language> DesktopLanguage() {
  return std::nullopt;
}

// The arguments are the bytes the shell handed over, UTF-8 on any current system. A standard
// stream the program was started without is opened on /dev/null: the next file the program opens
// would otherwise take its number, and the results or the progress would go into it (a journal, a
// module's socket).
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return std::vector<std::string>(argv, argv + argc);
}

bool OperatorAtTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

std::optional<std::string> AskOperator(const std::string& question) {
  if (!OperatorAtTerminal()) return std::nullopt;
  std::fprintf(stderr, "%s ", question.c_str());
  std::fflush(stderr);
  char line[256];
  if (std::fgets(line, sizeof line, stdin) == nullptr) {
    std::fputs("\n", stderr);
    return std::nullopt;
  }
  return std::string(line);
}

namespace {

volatile std::sig_atomic_t gSignal = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void OnSignal(int signo) {
  gSignal = signo;
}

}  // namespace

// SIGINT and SIGTERM are noted; the handler is reset by the first, so a second one ends the
// program at once.
StopRequests::StopRequests() {
  gSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &gOldInt);
  sigaction(SIGTERM, &action, &gOldTerm);
}

StopRequests::~StopRequests() {
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGTERM, &gOldTerm, nullptr);
}

bool StopRequests::Raised() const {
  return gSignal != 0;
}

TextSystem RunningTextSystem() {
  return TextSystem::Posix;
}

}  // namespace tovik
