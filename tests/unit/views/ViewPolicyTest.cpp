// What both views of the main window decide alike: the window's place on a screen, a control's own
// font, and which keyboard moves in a list pick a line.

#include "app/ViewPolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tovik {
namespace {

// The designed place stays where the window fits; a small or scaled screen gets it moved on.
TEST(ViewPolicy, WindowKeepsItsDesignedPlaceWhereItFitsElseTheNearestOnScreen) {
  struct Case {
    const char* screen;
    ScreenSize window;
    ScreenArea available;
    ScreenPoint expected;
  };
  const Case cases[] = {
      {"1920x1080", {716, 640}, {0, 0, 1920, 1040}, {200, 50}},
      {"1024x768", {716, 640}, {0, 0, 1024, 740}, {200, 50}},
      {"1280 px at 1.5x, a panel on top", {716, 640}, {0, 27, 853, 507}, {137, 27}},
      {"900x660, exactly filled", {716, 640}, {0, 0, 900, 660}, {184, 20}},
      {"smaller than the window: its corner in sight", {716, 641}, {0, 0, 640, 480}, {0, 0}},
      {"another monitor to the right", {716, 641}, {1920, 0, 1920, 1040}, {1920, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const ScreenPoint at = FittedPosition({200, 50}, c.window, c.available);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

// The form keeps a pixel height as a negative number; no control's own font is below 10 pixels.
TEST(ViewPolicy, OwnFontIsItsPixelHeightAndNeverBelowTen) {
  EXPECT_EQ(OwnFontPixels(-13), 13);
  EXPECT_EQ(OwnFontPixels(-8), 10);
  EXPECT_EQ(OwnFontPixels(12), 12);
}

// A keyboard move picks the line it moved to; a move to no line, or to the line the model holds
// already, clicks nothing (the handler would do nothing with no line, and the model would lose its
// selection).
TEST(ViewPolicy, KeyboardMovePicksANewLineOnly) {
  TListBox list("ListBoxIP", "", nullptr);
  list.Add("198.18.1.2:02:00:00:00:00:02");
  list.Add("198.18.1.3:02:00:00:00:00:03");
  list.SetItemIndex(0);
  EXPECT_EQ(KeyboardPick(list, 1), std::optional<int>(1));
  EXPECT_EQ(KeyboardPick(list, 0), std::nullopt);
  EXPECT_EQ(KeyboardPick(list, kNoLine), std::nullopt);
}

}  // namespace
}  // namespace tovik
