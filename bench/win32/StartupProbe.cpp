// Starts a program and says how long it took to show its window: the milliseconds from the start
// of the process until it has a visible top-level window, its working set then (MB) and its
// process id, on one line; then ends it. Used by scripts/bench to compare tovik.exe with a bare
// window under Wine.
//
// Usage: tovik-startup-probe PROGRAM [ARG...]
// Exit status: 0 measured; 2 bad use or the program did not start; 3 it ended without a window;
// 4 no window within 30 s.

#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindShownWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
  search->found = window;
  return FALSE;
}

// One argument as CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: tovik-startup-probe PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  std::wstring command;
  for (int i = 1; i < argc; ++i) command += (i > 1 ? L" " : L"") + Quoted(argv[i]);

  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "tovik-startup-probe: cannot start it (error %lu)\n", GetLastError());
    return 2;
  }
  Search search{process.dwProcessId};
  int status = 0;
  for (;;) {
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
      status = 3;
      break;
    }
    if (MillisecondsSince(start) > 30000) {
      status = 4;
      break;
    }
  }
  if (status == 0) {
    const double ms = MillisecondsSince(start);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    std::printf("%.1f %.1f %lu\n", ms, double(memory.WorkingSetSize) / (1024.0 * 1024.0),
                process.dwProcessId);
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}
