#include "app/WindowProgram.h"

#include <exception>
#include <string_view>

#include "TovikVersion.h"
#include "app/Umain.h"
#include "app/widgets/Application.h"
#include "platform/System.h"

namespace tovik {

namespace {

// --version is answered before the toolkit starts, so it works without a display.
bool AskedForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") return true;
  }
  return false;
}

int RunMainWindow(TApplication& application, WindowToolkit& toolkit) {
  auto form = CreateMainForm(application, MakeSystemSerialDevice());
  if (application.Terminated()) return 0;
  form->OnLanguageChosen = [&toolkit](Language language) { toolkit.RememberLanguage(language); };
  toolkit.ShowAndRun(*form);
  return 0;
}

}  // namespace

int RunWindowProgram(int& argc, char** argv, WindowToolkit& toolkit,
                     const std::string& instanceName) {
  if (AskedForVersion(argc, argv)) {
    toolkit.AnswerVersion("tovik " TOVIK_VERSION "\n");
    return 0;
  }
  // The window speaks the language the program was started with (--lang), else the one the
  // operator chose last, else the environment's (on a desktop without locale variables, that of
  // the desktop); with none, the texts it was designed with.
  SetLanguage(LanguageFromEnvironment().value_or(Language::Chinese));
  std::string languageError;
  const auto asked = TakeLanguageOption(argc, argv, languageError);
  if (!languageError.empty()) {
    toolkit.RefuseOption("tovik: " + languageError);
    return 2;
  }
  toolkit.Start(argc, argv);
  if (auto language = asked ? asked : toolkit.RememberedLanguage()) SetLanguage(*language);

  Dialogs& dialogs = toolkit.Boxes();
  const auto guard = GuardSingleInstance(instanceName);
  if (!guard->Acquired()) {
    dialogs.MessageBox({Text("box.already_running"), "Vorlan", BoxButtons::Ok, BoxIcon::None});
    return 0;
  }

  TApplication application(toolkit.StartLoop(), dialogs);
  try {
    return RunMainWindow(application, toolkit);
  } catch (const std::exception& e) {
    application.ShowException(e.what());
  } catch (...) {
    application.ShowException(Text("error.unknown_exception"));
  }
  return 0;
}

}  // namespace tovik
