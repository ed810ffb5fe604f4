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

// A scaled window too large for the screen is drawn smaller, down to its designed size and no
// further; 96 dpi and a window that fits keep their scale.
TEST(ViewPolicy, ScaledWindowShrinksToTheWorkAreaButNotBelowItsDesign) {
  struct Case {
    const char* screen;
    int dpi;
    ScreenSize frame;
    ScreenArea available;
    int expected;
  };
  const ScreenSize content{710, 597};
  const Case cases[] = {
      {"1920x1080 at 120 dpi: fits", 120, {8, 58}, {0, 0, 1920, 1040}, 120},
      {"1366x768 at 120 dpi", 120, {8, 58}, {0, 0, 1366, 768}, 114},
      {"1366x768 at 192 dpi", 192, {12, 92}, {0, 0, 1366, 728}, 102},
      {"96 dpi on a small screen: as designed", 96, {6, 44}, {0, 0, 640, 480}, 96},
      {"192 dpi on a small screen: no less than designed", 192, {12, 92}, {0, 0, 640, 480}, 96},
      {"72 dpi stays 72", 72, {6, 40}, {0, 0, 640, 480}, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const int dpi = FittedDpi(c.dpi, content, c.frame, c.available);
    EXPECT_EQ(dpi, c.expected);
    if (dpi > 96 && dpi < c.dpi) {  // the largest that fits
      EXPECT_LE((710 * dpi + 48) / 96 + c.frame.width, c.available.width);
      EXPECT_LE((597 * dpi + 48) / 96 + c.frame.height, c.available.height);
      EXPECT_GT((597 * (dpi + 1) + 48) / 96 + c.frame.height, c.available.height);
    }
  }
}

// Where the window does not fit, as much of it shows as fits and the rest scrolls; never less than
// its design in the screen's pixels, so at a ratio of 1 it keeps its size whatever the screen.
TEST(ViewPolicy, ViewShowsWhatFitsButNotLessThanTheDesign) {
  struct Case {
    const char* screen;
    ScreenArea available;
    double ratio;
    ScreenSize expected;
  };
  const ScreenSize content{710, 620}, frame{0, 30};
  const Case cases[] = {
      {"fits", {0, 0, 1366, 768}, 1.0, {710, 620}},
      {"ratio 1 on 800x600: as designed", {0, 0, 800, 600}, 1.0, {710, 620}},
      {"1366x768 at 1.25", {0, 0, 1093, 614}, 1.25, {710, 584}},
      {"1366x768 at 2", {0, 0, 683, 384}, 2.0, {683, 354}},
      {"640x480 at 2: the design's screen pixels", {0, 0, 320, 240}, 2.0, {355, 310}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const ScreenSize view = FittedView(content, frame, c.available, c.ratio);
    EXPECT_EQ(view.width, c.expected.width);
    EXPECT_EQ(view.height, c.expected.height);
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
