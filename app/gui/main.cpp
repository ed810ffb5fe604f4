// The program entry: one copy per user, then the main window on Qt's loop.

#include <QApplication>
#include <exception>
#include <memory>

#include "app/Umain.h"
#include "app/gui/MainWindow.h"
#include "platform/LinuxHost.h"
#include "platform/qt/widgets/QtDialogs.h"
#include "platform/qt/QtLoop.h"
#include "platform/qt/QtSerialDevice.h"

using namespace tovik;

namespace {

// The guard's name: a second copy finds it taken for as long as the first one runs.
constexpr const char* kMutexName = "Vorlan设置软件";

int RunMainWindow(TApplication& application, QtLoop& loop) {
  auto form = CreateMainForm(application, std::make_unique<QtSerialDevice>());
  if (application.Terminated()) return 0;
  MainWindow window(*form, loop);
  window.show();
  QApplication::exec();
  // The window goes first: the form and its components outlive their view.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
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
