#include "app/ViewPolicy.h"

#include <algorithm>
#include <cmath>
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

// Designed pixels at `dpi`, rounded to the nearest as the system's own scaling rounds them.
int AtDpi(int pixels, int dpi) {
  return (pixels * dpi + 48) / 96;
}

}  // namespace

int FittedDpi(int dpi, ScreenSize content, ScreenSize frame, ScreenArea available) {
  const int least = std::min(dpi, 96);
  for (int scale = dpi; scale > least; --scale) {
    if (AtDpi(content.width, scale) + frame.width <= available.width &&
        AtDpi(content.height, scale) + frame.height <= available.height) {
      return scale;
    }
  }
  return least;
}

ScreenSize FittedView(ScreenSize content, ScreenSize frame, ScreenArea available,
                      double pixelRatio) {
  auto fitted = [pixelRatio](int length, int room) {
    const int least = static_cast<int>(std::ceil(length / std::max(pixelRatio, 1.0)));
    return std::clamp(room, least, length);
  };
  return {fitted(content.width, available.width - frame.width),
          fitted(content.height, available.height - frame.height)};
}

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
