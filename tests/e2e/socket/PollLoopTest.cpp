// The real-time loop: timers in due order, level-triggered descriptors, cancelling, quitting and
// pauses that dispatch nothing. Real time is used, but nothing asserts a duration beyond "not
// earlier than asked".

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/PollLoop.h"

namespace tovik {
namespace {

// Both descriptors stay -1 when pipe() fails.
struct Pipe {
  int r = -1, w = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      r = fds[0];
      w = fds[1];
    }
  }
  ~Pipe() {
    ::close(r);
    ::close(w);
  }
};

TEST(PollLoop, TimersRunInDueOrderAndCancelledOnesNever) {
  PollLoop loop;
  std::vector<int> order;
  loop.After(30, [&] { order.push_back(30); });
  loop.After(10, [&] { order.push_back(10); });
  auto cancelled = loop.After(20, [&] { order.push_back(20); });
  // A zero delay still waits for the loop to run, which is why it can be cancelled-around and
  // ordered with the rest.
  loop.After(0, [&] { order.push_back(0); });
  loop.Cancel(cancelled);
  const auto start = loop.NowMs();
  EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 3; }, 5000));
  EXPECT_EQ(order, (std::vector<int>{0, 10, 30}));
  // At least 30 ms have passed, since the last timer to run was the 30 ms one.
  EXPECT_GE(loop.NowMs() - start, 30);
}

TEST(PollLoop, TimerStartedByATimerRunsAtALaterTurn) {
  PollLoop loop;
  std::vector<std::string> seen;
  loop.After(0, [&] {
    seen.push_back("a");
    loop.After(0, [&] { seen.push_back("c"); });
  });
  loop.After(0, [&] { seen.push_back("b"); });
  // RunOnce runs only the timers that were due when its turn began. "c", added during that turn,
  // waits for the next one.
  loop.RunOnce(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  loop.RunOnce(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(PollLoop, ReadableDescriptorIsAnnouncedUntilDrainedAndNotAfterUnwatch) {
  PollLoop loop;
  Pipe p;
  int calls = 0;
  std::string got;
  auto h = loop.WatchReadable(p.r, [&] {
    ++calls;
    char c;
    if (::read(p.r, &c, 1) == 1) got += c;
  });
  ASSERT_EQ(::write(p.w, "xyz", 3), 3);
  EXPECT_TRUE(loop.RunUntil([&] { return got.size() == 3; }, 5000));
  EXPECT_EQ(got, "xyz");
  // The handler reads one byte per call. The descriptor is announced again while data remains, so
  // 3 bytes give 3 calls.
  EXPECT_EQ(calls, 3) << "level-triggered: one byte per announcement";
  loop.Unwatch(h);
  ASSERT_EQ(::write(p.w, "q", 1), 1);
  // After Unwatch, the unread "q" causes no further calls.
  loop.RunFor(20);
  EXPECT_EQ(calls, 3);
}

TEST(PollLoop, PauseSleepsWithoutDispatching) {
  PollLoop loop;
  bool fired = false;
  loop.After(0, [&] { fired = true; });
  const auto start = loop.NowMs();
  // The timer is already due, but Pause runs nothing.
  loop.Pause(25);
  EXPECT_FALSE(fired);
  EXPECT_GE(loop.NowMs() - start, 25);
  loop.RunOnce(0);
  EXPECT_TRUE(fired) << "what fell due during the pause runs afterwards";
}

TEST(PollLoop, QuitEndsRunAndAnExceptionEndsOnlyItsHandler) {
  PollLoop loop;
  std::vector<std::string> shown;
  loop.SetExceptionDisplay([&](const std::string& what) { shown.push_back(what); });
  bool after = false;
  // The exception goes to the display callback. The loop keeps running and fires the 10 ms and 15
  // ms timers after it.
  loop.After(5, [] { throw std::runtime_error("boom"); });
  loop.After(10, [&] { after = true; });
  loop.After(15, [&] { loop.Quit(); });
  loop.Run();
  EXPECT_TRUE(after);
  EXPECT_EQ(shown, (std::vector<std::string>{"boom"}));
  EXPECT_FALSE(loop.QuitRequested()) << "Run clears the request";
}

TEST(PollLoop, RunUntilGivesUpAfterItsTimeout) {
  PollLoop loop;
  const auto start = loop.NowMs();
  // The predicate never holds, so RunUntil returns false, and only after its 20 ms have passed.
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 20));
  EXPECT_GE(loop.NowMs() - start, 20);
}

}  // namespace
}  // namespace tovik
