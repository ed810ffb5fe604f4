// The program entry on Windows: the window program's start (app/WindowProgram) on the Win32 API.

// The Windows API first: the common controls' and the shell's headers build on it.
#include "app/win32/widgets/WinApi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowProgram.h"
#include "app/win32/Win32Window.h"
#include "app/win32/widgets/WideText.h"
#include "app/win32/widgets/Win32Dialogs.h"
#include "platform/System.h"
#include "platform/win32/MessageFilter.h"

using namespace tovik;

namespace {

// Where the operator's choice of language is kept for the user.
constexpr wchar_t kSettingsKey[] = L"Software\\Tovik";

// The arguments as UTF-8, whatever the system's code page.
std::vector<std::string> Arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

class Win32Toolkit : public WindowToolkit {
 public:
  explicit Win32Toolkit(int showCommand) : showCommand_(showCommand) {}

  // A window program has no console of its own: output redirected by the caller (a pipe, a file)
  // is there already; else the console it was started from gets the answer.
  void AnswerVersion(const std::string& text) override {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
      std::freopen("CONOUT$", "w", stdout);
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }

  void RefuseOption(const std::string& message) override {
    dialogs_.MessageBox({message, "Vorlan", BoxButtons::Ok, BoxIcon::Error});
  }

  void Start(int&, char**) override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
  }

  std::optional<Language> RememberedLanguage() override {
    wchar_t value[8] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"language", RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return LanguageOfName(Narrow(value));
  }

  void RememberLanguage(Language language) override {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
      return;
    }
    const wchar_t* value = language == Language::Chinese ? L"zh" : L"en";
    RegSetValueExW(key, L"language", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

  Dialogs& Boxes() override { return dialogs_; }

  EventLoop& StartLoop() override {
    loop_ = MakeSystemLoop();
    return *loop_;
  }

  void ShowAndRun(TFrmMain& form) override {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    Win32Window window(form, *loop_, icon);
    SetMessageFilter([&window](MSG& message) { return window.FilterMessage(message); });
    dialogs_.SetOwner(window.Handle());
    window.Show(showCommand_);
    loop_->Run();
    SetMessageFilter(nullptr);
    dialogs_.SetOwner(nullptr);
  }

 private:
  int showCommand_;
  Win32Dialogs dialogs_;
  std::unique_ptr<RealTimeLoop> loop_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  std::vector<std::string> arguments = Arguments();
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  int argc = static_cast<int>(argv.size());
  Win32Toolkit toolkit(showCommand);
  return RunWindowProgram(argc, argv.data(), toolkit);
}
