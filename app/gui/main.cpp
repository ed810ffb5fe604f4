// The program entry: the window program's start (app/WindowProgram) on Qt.

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <optional>

#include "TovikVersion.h"
#include "app/WindowProgram.h"
#include "app/gui/MainWindow.h"
#include "app/gui/qt/QtLoop.h"
#include "app/gui/widgets/QtDialogs.h"

using namespace tovik;

namespace {

// The desktop entry's and the icon's name (data/); Wayland finds the entry by it.
constexpr const char* kAppId = "org.tovik.tovik";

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

class QtToolkit : public WindowToolkit {
 public:
  void AnswerVersion(const std::string& text) override { std::fputs(text.c_str(), stdout); }

  void RefuseOption(const std::string& message) override {
    std::fprintf(stderr, "%s\n", message.c_str());
  }

  void Start(int& argc, char** argv) override {
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(TOVIK_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setFont(MainWindow::DesignFont());
    dialogs_.emplace();
  }

  std::optional<Language> RememberedLanguage() override {
    const QString value = UserSettings().value(QStringLiteral("language")).toString();
    if (value == QLatin1String("zh")) return Language::Chinese;
    if (value == QLatin1String("en")) return Language::English;
    return std::nullopt;
  }

  void RememberLanguage(Language language) override {
    UserSettings().setValue(QStringLiteral("language"), language == Language::Chinese
                                                            ? QStringLiteral("zh")
                                                            : QStringLiteral("en"));
  }

  Dialogs& Boxes() override { return *dialogs_; }

  EventLoop& StartLoop() override { return loop_.emplace(); }

  void ShowAndRun(TFrmMain& form) override {
    MainWindow window(form, *loop_);
    window.show();
    QApplication::exec();
  }

 private:
  // In this order, so that the loop and the boxes go before the application they run in.
  std::unique_ptr<QApplication> application_;
  std::optional<QtDialogs> dialogs_;
  std::optional<QtLoop> loop_;
};

}  // namespace

int main(int argc, char** argv) {
  QtToolkit toolkit;
  return RunWindowProgram(argc, argv, toolkit);
}
