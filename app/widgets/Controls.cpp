/*
 * Setters store the new state and emit Changed for the view; caption, enabled, visible and edit
 * text skip the signal when unchanged, while bounds and list setters always emit. Combo box
 * setters keep text and chosen line in step. List and memo appends emit only Appended, so a view
 * adds one line instead of rebuilding. Pick methods are the view's entry: they set the index,
 * which notifies, before running OnClick.
 */
#include "app/widgets/Controls.h"

#include <algorithm>

namespace tovik {

void TControl::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Notify();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bounds_ = {left, top, width, height};
  Notify();
}

void TEdit::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Notify();
}

// The text stays, and the index becomes the last line equal to it, else -1: text "COM3" with items
// {"COM1","COM3"} gives 1.
void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == text_) itemIndex_ = static_cast<int>(i);
  }
  Notify();
}

// The index is not recomputed, even when the new line equals the text.
void TComboBox::AddItem(std::string item) {
  items_.push_back(std::move(item));
  Notify();
}

void TComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    itemIndex_ = -1;
    text_.clear();
  } else {
    itemIndex_ = index;
    text_ = items_[static_cast<std::size_t>(index)];
  }
  Notify();
}

void TComboBox::SetText(std::string text) {
  text_ = std::move(text);
  auto it = std::find(items_.begin(), items_.end(), text_);
  // The first equal line wins here, while SetItems takes the last.
  itemIndex_ = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  Notify();
}

void TComboBox::Pick(int index) {
  SetItemIndex(index);
  if (OnClick) OnClick();
}

void TListBox::Clear() {
  items_.clear();
  itemIndex_ = -1;
  Notify();
}

void TListBox::Add(std::string line) {
  items_.push_back(std::move(line));
  Appended.Emit();
}

void TListBox::SetLine(int index, std::string line) {
  // An index outside the list is ignored without notifying.
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[static_cast<std::size_t>(index)] = std::move(line);
  Notify();
}

void TListBox::SetItemIndex(int index) {
  itemIndex_ = (index < 0 || index >= static_cast<int>(items_.size())) ? -1 : index;
  Notify();
}

void TListBox::Pick(int index) {
  SetItemIndex(index);
  if (OnClick) OnClick();
}

void TMemo::Add(std::string line) {
  lines_.push_back(std::move(line));
  Appended.Emit();
  // On the 100001st line the oldest 25001 go and the newest 75000 stay; Changed follows because
  // Appended alone does not tell the view that lines were dropped.
  if (lines_.size() > kMaxLines) {
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeptLines));
    Notify();
  }
}

void TMemo::Clear() {
  lines_.clear();
  Notify();
}

std::string TMemo::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += '\n';
    text += lines_[i];
  }
  return text;
}

void TMemo::SetText(const std::string& text) {
  lines_.clear();
  // An empty text gives no lines; "a\n" gives two, "a" and an empty one.
  if (!text.empty()) {
    std::size_t start = 0;
    for (;;) {
      auto end = text.find('\n', start);
      if (end == std::string::npos) {
        lines_.push_back(text.substr(start));
        break;
      }
      lines_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  Notify();
}

}  // namespace tovik
