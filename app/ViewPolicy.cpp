#include "app/ViewPolicy.h"

#include <algorithm>
#include <cstdlib>

namespace tovik {

int OwnFontPixels(int fontHeight) {
  return std::max(kLeastFontPixels, std::abs(fontHeight));
}

namespace {

// Along one axis: the designed place where the window fits, else pushed back onto the area, and
// never before its start.
int Fitted(int designed, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(designed, areaStart + areaLength - length));
}

}  // namespace

ScreenPoint FittedPosition(ScreenPoint designed, ScreenSize size, ScreenArea available) {
  return {Fitted(designed.x, size.width, available.left, available.width),
          Fitted(designed.y, size.height, available.top, available.height)};
}

std::optional<int> KeyboardPick(const TListBox& list, int selectedLine) {
  if (selectedLine < 0 || selectedLine == list.ItemIndex()) return std::nullopt;
  return selectedLine;
}

bool IsFirstLogLine(const TMemo& memo) {
  return memo.Lines().size() == 1;
}

}  // namespace tovik
