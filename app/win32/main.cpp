// The program entry on Windows: one copy per user, then the main window on the Win32 loop.

// The Windows API first: the common controls' and the shell's headers build on it.
#include "platform/win32/widgets/WinApi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TovikVersion.h"
#include "app/Umain.h"
#include "app/win32/Win32Window.h"
#include "platform/System.h"
#include "platform/Texts.h"
#include "platform/win32/MessageFilter.h"
#include "platform/win32/widgets/WideText.h"
#include "platform/win32/widgets/Win32Dialogs.h"

using namespace tovik;

namespace {

// The guard's name: a second copy finds it taken for as long as the first one runs. Its bytes never
// change, so that copies of every version exclude each other ("Vorlan" and four CJK characters in
// UTF-8).
constexpr const char* kMutexName = "Vorlan\u8bbe\u7f6e\u8f6f\u4ef6";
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

// A window program has no console of its own: output redirected by the caller (a pipe, a file)
// is there already; else the console it was started from gets the answer.
void AnswerOnConsole(const char* text) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::freopen("CONOUT$", "w", stdout);
  }
  std::fputs(text, stdout);
  std::fflush(stdout);
}

bool AskedForVersion(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--version") return true;
  }
  return false;
}

std::optional<Language> RememberedLanguage() {
  wchar_t value[8] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, L"language", RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return LanguageOfName(Narrow(value));
}

void RememberLanguage(Language language) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const wchar_t* value = language == Language::Chinese ? L"zh" : L"en";
  RegSetValueExW(key, L"language", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

int RunMainWindow(TApplication& application, RealTimeLoop& loop, Win32Dialogs& dialogs,
                  int showCommand) {
  auto form = CreateMainForm(application, MakeSystemSerialDevice());
  if (application.Terminated()) return 0;
  form->OnLanguageChosen = RememberLanguage;
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  Win32Window window(*form, loop, icon);
  SetMessageFilter([&window](MSG& message) { return window.FilterMessage(message); });
  dialogs.SetOwner(window.Handle());
  window.Show(showCommand);
  loop.Run();
  SetMessageFilter(nullptr);
  dialogs.SetOwner(nullptr);
  // The window goes first: the form and its components outlive their view.
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  std::vector<std::string> arguments = Arguments();
  if (AskedForVersion(arguments)) {
    AnswerOnConsole("tovik " TOVIK_VERSION "\n");
    return 0;
  }
  // The window speaks the language the program was started with (--lang), else the one the
  // operator chose last, else the environment's (on Windows without locale variables, that of
  // the user's Windows); with none, the texts it was designed with.
  SetLanguage(LanguageFromEnvironment().value_or(Language::Chinese));
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  int argc = static_cast<int>(argv.size());
  std::string languageError;
  const auto asked = TakeLanguageOption(argc, argv.data(), languageError);
  Win32Dialogs dialogs;
  if (!languageError.empty()) {
    dialogs.MessageBox({"tovik: " + languageError, "Vorlan", BoxButtons::Ok, BoxIcon::Error});
    return 2;
  }
  if (auto language = asked ? asked : RememberedLanguage()) SetLanguage(*language);

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  const auto guard = GuardSingleInstance(kMutexName);
  if (!guard->Acquired()) {
    dialogs.MessageBox({Text("box.already_running"), "Vorlan", BoxButtons::Ok, BoxIcon::None});
    return 0;
  }

  const auto loop = MakeSystemLoop();
  TApplication application(*loop, dialogs);
  try {
    return RunMainWindow(application, *loop, dialogs, showCommand);
  } catch (const std::exception& e) {
    application.ShowException(e.what());
  } catch (...) {
    application.ShowException(Text("error.unknown_exception"));
  }
  return 0;
}
