#pragma once
// The one QApplication of the window tests (offscreen: ctest sets QT_QPA_PLATFORM). It is made on
// first use and deleted when all tests have run, before the process's static objects go: deleted
// any later, it takes down input devices whose platform is gone already.

#include <QApplication>

namespace tovik::test {

QApplication& QtApp();

}  // namespace tovik::test
