// The program entry: one copy per user, then the main window on Qt's loop.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "TovikVersion.h"
#include "app/Umain.h"
#include "app/gui/MainWindow.h"
#include "platform/LinuxHost.h"
#include "platform/TermiosSerialDevice.h"
#include "platform/qt/QtLoop.h"
#include "platform/qt/widgets/QtDialogs.h"

using namespace tovik;

namespace {

// The guard's name: a second copy finds it taken for as long as the first one runs.
constexpr const char* kMutexName = "Vorlan设置软件";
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

int RunMainWindow(TApplication& application, QtLoop& loop) {
  auto form = CreateMainForm(application, std::make_unique<TermiosSerialDevice>());
  if (application.Terminated()) return 0;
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
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(TOVIK_VERSION));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setWindowIcon(ProgramIcon());
  QApplication::setFont(MainWindow::DesignFont());
  QtDialogs dialogs;

  SingleInstanceLock lock(kMutexName);
  if (!lock.Acquired()) {
    dialogs.MessageBox({"程序已经运行!", "Vorlan", BoxButtons::Ok, BoxIcon::None});
    return 0;
  }

  QtLoop loop;
  TApplication application(loop, dialogs);
  try {
    return RunMainWindow(application, loop);
  } catch (const std::exception& e) {
    application.ShowException(e.what());
  } catch (...) {
    application.ShowException("unknown exception");
  }
  return 0;
}
