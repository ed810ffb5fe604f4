// The program's event loop on Qt: timers, fd watches, the blocking pause and the guarded dispatch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "app/gui/qt/QtLoop.h"
#include "support/qt/QtApp.h"

namespace tovik {
namespace {

// Runs Qt's loop until `done` holds or two seconds have passed.
bool SpinUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

struct QtLoopTest : ::testing::Test {
  void SetUp() override { test::QtApp(); }
  QtLoop loop;
  std::vector<std::string> shown;
  QtLoopTest() {
    loop.SetExceptionDisplay([this](const std::string& what) { shown.push_back(what); });
  }
};

TEST_F(QtLoopTest, TimersFireInDueOrderAndCancelledOnesNever) {
  std::vector<int> fired;
  loop.After(40, [&] { fired.push_back(40); });
  const auto cancelled = loop.After(10, [&] { fired.push_back(-1); });
  loop.After(0, [&] { fired.push_back(0); });
  loop.After(20, [&] { fired.push_back(20); });
  loop.Cancel(cancelled);
  loop.Cancel(cancelled);  // twice, and an unknown handle: nothing happens
  loop.Cancel(987654);
  ASSERT_TRUE(SpinUntil([&] { return fired.size() == 3; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
  EXPECT_EQ(fired, (std::vector<int>{0, 20, 40}));
}

TEST_F(QtLoopTest, AnExceptionInACallbackIsShownAndTheLoopGoesOn) {
  bool after = false;
  loop.After(0, [] { throw std::runtime_error("Invalid argument"); });
  loop.After(5, [&] { after = true; });
  ASSERT_TRUE(SpinUntil([&] { return after; }));
  EXPECT_EQ(shown, (std::vector<std::string>{"Invalid argument"}));
}

TEST_F(QtLoopTest, WatchRunsWhileReadableAndStopsWhenUnwatchedFromItsOwnCallback) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  EventLoop::Handle watch = 0;
  watch = loop.WatchReadable(fds[0], [&] {
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    if (++calls == 2) loop.Unwatch(watch);
  });
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  ASSERT_TRUE(SpinUntil([&] { return calls == 2; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(calls, 2);  // the third byte is still there, but nobody watches any more
  close(fds[0]);
  close(fds[1]);
}

TEST_F(QtLoopTest, PauseBlocksAndDispatchesNothingMeanwhile) {
  bool fired = false;
  loop.After(0, [&] { fired = true; });
  const auto start = loop.NowMs();
  loop.Pause(60);
  EXPECT_GE(loop.NowMs() - start, 60);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(SpinUntil([&] { return fired; }));
}

TEST_F(QtLoopTest, QuitEndsTheApplicationLoopFromInsideANestedOne) {
  // As N12 does while a message box runs its own loop.
  QEventLoop nested;
  bool nestedLeft = false;
  loop.After(0, [&] {
    nested.exec();
    nestedLeft = true;
  });
  loop.After(20, [&] { loop.Quit(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(2000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(nestedLeft);
}

}  // namespace
}  // namespace tovik
