// The control models and the timer the window's logic runs on.

#include <gtest/gtest.h>

#include "app/widgets/Controls.h"
#include "platform/virtual/VirtualLoop.h"

namespace tovik {
namespace {

TEST(TimerTest, TicksEveryIntervalAndRestartsItsCountOnEveryChange) {
  VirtualLoop loop;
  TTimer timer("TimerRead", loop, 150);
  std::vector<std::int64_t> ticks;
  timer.OnTimer = [&] { ticks.push_back(loop.NowMs()); };

  timer.SetEnabled(true);
  loop.AdvanceBy(320);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{150, 300}));

  // Disable, shorten, enable: the next tick counts from now, as the reply re-arm needs.
  timer.SetEnabled(false);
  timer.SetInterval(30);
  timer.SetEnabled(true);
  loop.AdvanceBy(31);
  EXPECT_EQ(ticks.back(), 350);

  // A handler that stops its own timer gets no further tick.
  timer.OnTimer = [&] {
    ticks.push_back(loop.NowMs());
    timer.SetEnabled(false);
  };
  loop.AdvanceBy(1000);
  EXPECT_EQ(ticks.back(), 380);
  EXPECT_FALSE(timer.Enabled());
}

TEST(TimerTest, APauseDelaysTheDueTickWithoutDispatchingInside) {
  VirtualLoop loop;
  TTimer timer("TimerRead", loop, 100);
  std::vector<std::int64_t> ticks;
  timer.OnTimer = [&] {
    ticks.push_back(loop.NowMs());
    if (ticks.size() == 1) loop.Pause(300);  // blocks: nothing else runs meanwhile
  };
  timer.SetEnabled(true);
  loop.AdvanceBy(100);
  // The ticks due at 200, 300 and 400 fell into the pause: one runs, late, right after it.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 400}));
  loop.AdvanceBy(100);
  EXPECT_EQ(ticks.back(), 500);
}

TEST(ComboBoxTest, TextAndChosenLineGoTogether) {
  TComboBox box("Cmb_Baud");
  box.SetItems({"110", "9600", "460800"});
  struct Case {
    const char* what;
    std::function<void()> act;
    int index;
    std::string text;
  } cases[] = {
      {"choose a line", [&] { box.SetItemIndex(1); }, 1, "9600"},
      {"text of a line", [&] { box.SetText("460800"); }, 2, "460800"},
      {"typed text", [&] { box.SetText("230400"); }, -1, "230400"},
      {"index -1", [&] { box.SetItemIndex(-1); }, -1, ""},
      {"index past the list", [&] { box.SetItemIndex(99); }, -1, ""},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(box.ItemIndex(), c.index) << c.what;
    EXPECT_EQ(box.Text(), c.text) << c.what;
  }
}

TEST(MemoTest, KeepsTheNewestLinesOnceItHoldsTooMany) {
  TMemo memo("MemoInfo");
  int appended = 0, changed = 0;
  memo.Appended.Connect([&] { ++appended; });
  memo.Changed.Connect([&] { ++changed; });
  for (std::size_t i = 0; i <= TMemo::kMaxLines; ++i) memo.Add(std::to_string(i));

  // Every line was announced; the overflow dropped the oldest in one go.
  EXPECT_EQ(appended, static_cast<int>(TMemo::kMaxLines) + 1);
  EXPECT_EQ(changed, 1);
  ASSERT_EQ(memo.Lines().size(), TMemo::kKeptLines);
  EXPECT_EQ(memo.Lines().back(), std::to_string(TMemo::kMaxLines));
  EXPECT_EQ(memo.Lines().front(), std::to_string(TMemo::kMaxLines + 1 - TMemo::kKeptLines));
}

TEST(MemoTest, TextRoundTripsThroughTheOperatorsEdits) {
  TMemo memo("MemoInfo");
  for (const std::string text : {"", "one", "one\ntwo", "one\n", "\n\nthree"}) {
    memo.SetText(text);
    EXPECT_EQ(memo.Text(), text);
  }
  memo.SetText("a\n");
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"a", ""}));
}

}  // namespace
}  // namespace tovik
