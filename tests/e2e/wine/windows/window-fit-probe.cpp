// Starts tovik.exe on the desktop it runs in, waits for its main window and writes where the
// window and each of its shown controls lie against the work area of the window's monitor, with a
// verdict on the first line: "PASS", or "FAIL" and the first fault found.
//   window-fit-probe.exe REPORT designed|fitted PROGRAM [ARG...]
// designed: the window must stand at 200,50 with a 710x597 client area (its design at 96 dpi).
// fitted: the window and every shown control must lie inside the work area, the controls inside
// the client area, and the client area be no smaller than its design.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Shown {
  std::wstring kind;
  std::wstring text;
  RECT at;
};

BOOL CALLBACK Collect(HWND child, LPARAM into) {
  if (!IsWindowVisible(child)) return TRUE;
  Shown shown;
  wchar_t buffer[256] = {};
  GetClassNameW(child, buffer, 256);
  shown.kind = buffer;
  GetWindowTextW(child, buffer, 256);
  shown.text = buffer;
  GetWindowRect(child, &shown.at);
  reinterpret_cast<std::vector<Shown>*>(into)->push_back(shown);
  return TRUE;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Utf8(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), length, nullptr, nullptr);
  out.resize(out.empty() ? 0 : out.size() - 1);
  return out;
}

std::string Rect(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld-%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  // The probe sees the pixels the program draws, not a 96-dpi picture of them.
  SetProcessDPIAware();
  const bool designed = std::wstring(argv[2]) == L"designed";
  std::wstring command;
  for (int i = 3; i < argc; ++i)
    command += std::wstring(i > 3 ? L" " : L"") + L"\"" + argv[i] + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 3;
  }
  HWND window = nullptr;
  for (int i = 0; i < 600 && !window; ++i) {
    HWND found = FindWindowW(L"TFrmMain", nullptr);
    if (found && IsWindowVisible(found)) window = found;
    if (!window) Sleep(100);
  }
  std::vector<std::string> faults;
  std::string facts;
  if (!window) {
    faults.push_back("no window");
  } else {
    Sleep(1000);  // its first paint and placing done
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame, client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HDC screen = GetDC(nullptr);
    facts += "dpi " + std::to_string(GetDeviceCaps(screen, LOGPIXELSY)) + "\n";
    ReleaseDC(nullptr, screen);
    facts += "work " + Rect(work) + "\nwindow " + Rect(frame) + "\nclient " + Rect(client) + "\n";
    const long width = client.right - client.left, height = client.bottom - client.top;
    std::vector<Shown> controls;
    EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&controls));
    if (controls.size() < 60)
      faults.push_back("only " + std::to_string(controls.size()) + " controls");
    if (designed) {
      if (frame.left != 200 || frame.top != 50) faults.push_back("not at its designed 200,50");
      if (width != 710 || height != 597) faults.push_back("client area not its designed 710x597");
    } else {
      if (!Inside(frame, work)) faults.push_back("the window leaves the work area");
      if (width < 710 || height < 597) faults.push_back("client area below its design");
    }
    for (const Shown& shown : controls) {
      const std::string name = Utf8(shown.kind) + " '" + Utf8(shown.text) + "'";
      facts += name + " " + Rect(shown.at) + "\n";
      if (!Inside(shown.at, work)) faults.push_back(name + " outside the work area");
      if (!Inside(shown.at, client)) faults.push_back(name + " outside the client area");
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Written whole under another name, so that the test never reads half a report.
  const std::wstring part = std::wstring(argv[1]) + L".part";
  std::FILE* report = _wfopen(part.c_str(), L"wb");
  if (!report) return 4;
  std::fprintf(report, "%s\n%s", faults.empty() ? "PASS" : ("FAIL " + faults.front()).c_str(),
               facts.c_str());
  for (const std::string& fault : faults) std::fprintf(report, "fault: %s\n", fault.c_str());
  std::fclose(report);
  MoveFileExW(part.c_str(), argv[1], MOVEFILE_REPLACE_EXISTING);
  return faults.empty() ? 0 : 1;
}
