/*
 * Keeps the tests' one QApplication in a file-level pointer: QtApp makes it on first call, and a
 * gtest global environment resets it after all tests.
 */
#include "support/qt/QtApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovik::test {

namespace {

std::unique_ptr<QApplication> application;

struct QtEnvironment : ::testing::Environment {
  void TearDown() override { application.reset(); }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QApplication& QtApp() {
  // Static, because QApplication keeps argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  if (!application) application = std::make_unique<QApplication>(argc, argv);
  return *application;
}

}  // namespace tovik::test
