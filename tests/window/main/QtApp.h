#pragma once
// The one QApplication of the window tests (offscreen: ctest sets QT_QPA_PLATFORM).

#include <QApplication>

namespace tovik::test {

inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "window_main";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace tovik::test
