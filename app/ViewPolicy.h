#pragma once
// What every view of the main window decides alike, whatever its toolkit: the log's colour, the
// least font a control gets, where the window goes on the screen, which list events pick a line and
// how a new line joins the log. A view folder (app/gui, app/win32) only binds these to its toolkit.

#include <optional>

#include "app/widgets/Controls.h"

namespace tovik {

struct Rgb {
  int red = 0, green = 0, blue = 0;
};

// The log's background: clGradientActiveCaption of the classic Windows scheme the window was drawn
// in.
inline constexpr Rgb kMemoColour{185, 209, 234};

// Chinese below 10 pixels is unreadable, so that is the least a control's own font gets.
inline constexpr int kLeastFontPixels = 10;

// The pixel size of a control's own font, from its height as the form keeps it (negative for
// pixels); 0, the window's font, is not asked here.
int OwnFontPixels(int fontHeight);

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
  int width = 0, height = 0;
};

// A part of the screen: its top-left corner and its size.
struct ScreenArea {
  int left = 0, top = 0, width = 0, height = 0;
};

// Where a window of `size` goes: the designed position where it fits in the screen's free area
// `available`, else the nearest position that keeps it on that screen (its top-left corner in sight
// where it is larger than the screen).
ScreenPoint FittedPosition(ScreenPoint designed, ScreenSize size, ScreenArea available);

// The dots per inch a window's content is drawn at on a screen of `dpi` (96 draws it as designed):
// `dpi`, or less where the window would then not fit in `available`, though never less than the
// designed size. `content` is the content's designed size, `frame` what the window adds around it
// at `dpi` (border, caption, menu bar).
int FittedDpi(int dpi, ScreenSize content, ScreenSize frame, ScreenArea available);

// How much of a window's content shows at once, in the window's own pixels: all of it where the
// window fits in `available`, else as much as fits, the rest reached by scrolling; but never less
// than the designed size in the screen's pixels (`pixelRatio` of them to one of the window's).
ScreenSize FittedView(ScreenSize content, ScreenSize frame, ScreenArea available,
                      double pixelRatio);

// A click on a list reaches the model with the line under the pointer, or with this for the empty
// part of the list, as the list's own click event would (the handler then does nothing).
inline constexpr int kNoLine = -1;

// The line a keyboard move of a list's selection picks, as a click on it would: the operator then
// sees the line the frames go to highlighted. A move that leaves no line selected, or stays on the
// line the model holds, picks nothing.
std::optional<int> KeyboardPick(const TListBox& list, int selectedLine);

// Whether the line the log just took is its only one: the view then shows that line alone (an
// empty text control already holds one empty line, which the first line fills), else it adds a
// line break and the line.
bool IsFirstLogLine(const TMemo& memo);

}  // namespace tovik
