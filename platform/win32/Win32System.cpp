// The system seam on Windows.

#include <winsock2.h>
// winsock2.h before windows.h
#include <windows.h>
// After windows.h.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#undef MessageBox  // the dialogs' member, not windows.h's macro

#include <csignal>
#include <cstdio>

#include "platform/System.h"
#include "platform/win32/Wide.h"
#include "platform/win32/Win32Loop.h"
#include "platform/win32/Win32SerialDevice.h"
#include "platform/win32/WinHost.h"

namespace tovik {

std::unique_ptr<RealTimeLoop> MakeSystemLoop() {
  return std::make_unique<Win32Loop>();
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
  return std::make_unique<Win32SerialDevice>();
}

std::vector<std::string> SystemSerialPorts() {
  return ListSerialPorts();
}

std::unique_ptr<SingleInstance> GuardSingleInstance(const std::string& mutexName) {
  return std::make_unique<SingleInstanceLock>(mutexName);
}

HostFacts& SystemHost() {
  static WinHostFacts facts;
  return facts;
}

// Windows sets no locale variables: the language of the user's Windows speaks for them.
std::optional<Language> DesktopLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                   : Language::English;
}

// The arguments as Windows gives them, in UTF-8 (the C runtime's would be in the ANSI code page).
// Wine leaves the quotes around an argument that holds a space; Windows takes them off, and so do
// we: no argument of ours begins and ends with a double quote. What scripts read is the same bytes
// as on Linux: UTF-8, lines ending in "\n".
std::vector<std::string> CommandLineArguments(int, char**) {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; i < count; ++i) {
    std::string arg = Narrow(wide[i]);
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') {
      arg = arg.substr(1, arg.size() - 2);
    }
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

// isatty holds for NUL as for a console (both are character devices): only a handle the console
// API takes is someone at a keyboard. The answer is read as the console's UTF-16, then narrowed.
bool OperatorAtTerminal() {
  DWORD mode = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  return input != INVALID_HANDLE_VALUE && input != nullptr &&
         GetFileType(input) == FILE_TYPE_CHAR && GetConsoleMode(input, &mode) != 0;
}

std::optional<std::string> AskOperator(const std::string& question) {
  if (!OperatorAtTerminal()) return std::nullopt;
  std::fprintf(stderr, "%s ", question.c_str());
  std::fflush(stderr);
  wchar_t line[256];
  DWORD read = 0;
  if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), line, 255, &read, nullptr) || read == 0) {
    std::fputs("\n", stderr);
    return std::nullopt;
  }
  return Narrow(std::wstring(line, read));
}

namespace {

volatile std::sig_atomic_t gSignal = 0;

// Ctrl+C, Ctrl+Break and the closing console are noted; a second one ends the program at once
// (the handler passes it on to the system's).
BOOL WINAPI OnConsoleControl(DWORD) {
  if (gSignal != 0) return FALSE;
  gSignal = SIGINT;
  return TRUE;
}

}  // namespace

StopRequests::StopRequests() {
  gSignal = 0;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopRequests::~StopRequests() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool StopRequests::Raised() const {
  return gSignal != 0;
}

}  // namespace tovik
