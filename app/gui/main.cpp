// The program entry: one copy per user, then the main window on Qt's loop.

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "TovikVersion.h"
#include "app/Umain.h"
#include "app/gui/MainWindow.h"
#include "platform/System.h"
#include "platform/Texts.h"
#include "platform/qt/QtLoop.h"
#include "platform/qt/widgets/QtDialogs.h"

using namespace tovik;

namespace {

// The guard's name: a second copy finds it taken for as long as the first one runs. Its bytes never
// change, so that copies of every version exclude each other ("Vorlan" and four CJK characters in
// UTF-8).
constexpr const char* kMutexName = "Vorlan\u8bbe\u7f6e\u8f6f\u4ef6";
// The desktop entry's and the icon's name (data/); Wayland finds the entry by it.
constexpr const char* kAppId = "org.tovik.tovik";

// --version is answered before Qt starts, so it works without a display.
bool AskedForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

// The installed theme icon where there is one, else the PNGs built into the program.
QIcon ProgramIcon() {
  QIcon builtIn;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    builtIn.addFile(QStringLiteral(":/icons/%1x%1.png").arg(size), QSize(size, size));
  }
  return QIcon::fromTheme(QString::fromLatin1(kAppId), builtIn);
}

// The operator's choice from the File menu, kept for the user (~/.config/tovik/tovik.conf).
QSettings UserSettings() {
  return QSettings(QStringLiteral("tovik"), QStringLiteral("tovik"));
}

std::optional<Language> RememberedLanguage() {
  const QString value = UserSettings().value(QStringLiteral("language")).toString();
  if (value == QLatin1String("zh")) return Language::Chinese;
  if (value == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

void RememberLanguage(Language language) {
  UserSettings().setValue(QStringLiteral("language"), language == Language::Chinese
                                                          ? QStringLiteral("zh")
                                                          : QStringLiteral("en"));
}

int RunMainWindow(TApplication& application, QtLoop& loop) {
  auto form = CreateMainForm(application, MakeSystemSerialDevice());
  if (application.Terminated()) return 0;
  form->OnLanguageChosen = RememberLanguage;
  MainWindow window(*form, loop);
  window.show();
  QApplication::exec();
  // The window goes first: the form and its components outlive their view.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AskedForVersion(argc, argv)) {
    std::puts("tovik " TOVIK_VERSION);
    return 0;
  }
  // The window speaks the language the program was started with (--lang), else the one the
  // operator chose last, else the environment's; with none set, the texts it was designed with.
  SetLanguage(LanguageFromEnvironment().value_or(Language::Chinese));
  std::string languageError;
  const auto asked = TakeLanguageOption(argc, argv, languageError);
  if (!languageError.empty()) {
    std::fprintf(stderr, "tovik: %s\n", languageError.c_str());
    return 2;
  }
  QApplication qtApplication(argc, argv);
  if (auto language = asked ? asked : RememberedLanguage()) SetLanguage(*language);
  QApplication::setApplicationVersion(QStringLiteral(TOVIK_VERSION));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setFont(MainWindow::DesignFont());
  QtDialogs dialogs;

  const auto guard = GuardSingleInstance(kMutexName);
  if (!guard->Acquired()) {
    dialogs.MessageBox({Text("box.already_running"), "Vorlan", BoxButtons::Ok, BoxIcon::None});
    return 0;
  }

  QtLoop loop;
  TApplication application(loop, dialogs);
  try {
    return RunMainWindow(application, loop);
  } catch (const std::exception& e) {
    application.ShowException(e.what());
  } catch (...) {
    application.ShowException(Text("error.unknown_exception"));
  }
  return 0;
}
