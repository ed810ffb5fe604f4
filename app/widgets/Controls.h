#pragma once
// Control models of the window. The window's logic reads and writes these; each view (Qt, Win32)
// mirrors them on real widgets and feeds the operator's input back. A model announces every change
// through `Changed`, which the view observes; nothing here knows about a toolkit.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EventLoop.h"
#include "platform/LoopTimer.h"

namespace tovik {

// A list of observers; a control notifies them after each change of its state.
class Signal {
 public:
  using Slot = std::function<void()>;
  void Connect(Slot slot) { slots_.push_back(std::move(slot)); }
  void Emit() const {
    for (const auto& slot : slots_) slot();
  }

 private:
  std::vector<Slot> slots_;
};

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

class TControl : public TComponent {
 public:
  TControl(std::string name, std::string caption = {}, TControl* parent = nullptr)
      : TComponent(std::move(name)), caption_(std::move(caption)), parent_(parent) {}

  TControl* Parent() const { return parent_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  const Bounds& GetBounds() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);

  // Font height in the form's units (negative: pixel height), 0 for the form's font.
  int FontHeight() const { return fontHeight_; }
  void SetFontHeight(int height) { fontHeight_ = height; }

  Signal Changed;

 protected:
  void Notify() { Changed.Emit(); }

 private:
  std::string caption_;
  TControl* parent_;
  bool enabled_ = true;
  bool visible_ = true;
  Bounds bounds_;
  int fontHeight_ = 0;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
};

class TGroupBox : public TControl {
 public:
  using TControl::TControl;
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  std::function<void()> OnClick;
  // Runs the click handler at once, exactly as the operator's press would.
  void Click() {
    if (OnClick) OnClick();
  }
};

class TEdit : public TControl {
 public:
  using TControl::TControl;
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

 private:
  std::string text_;
};

// An editable combo box (or a drop-down list). Its text and its chosen line go together: choosing a
// line shows that line's text; a text typed or set that equals a line chooses that line, any other
// text leaves no line chosen (ItemIndex -1).
class TComboBox : public TControl {
 public:
  using TControl::TControl;
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  int ItemIndex() const { return itemIndex_; }
  // An index outside the list chooses nothing and empties the text.
  void SetItemIndex(int index);
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // The operator picked a line (the view calls this): chooses it, then runs OnClick.
  void Pick(int index);
  std::function<void()> OnClick;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  std::string text_;
};

class TListBox : public TControl {
 public:
  using TControl::TControl;
  const std::vector<std::string>& Items() const { return items_; }
  void Clear();
  void Add(std::string line);
  void SetLine(int index, std::string line);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The operator clicked (the view calls this with the line under the pointer, or -1 for the empty
  // part of the list): selects it, then runs OnClick.
  void Pick(int index);
  std::function<void()> OnClick;

  // Finer notifications, so a view need not rebuild a long list for every appended line.
  Signal Appended;  // one line was added at the end
 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// The operator log. It keeps the newest lines only: past kMaxLines the oldest are dropped down to
// kKeptLines at once, so that a flood of messages from the network cannot grow it without bound.
class TMemo : public TControl {
 public:
  static constexpr std::size_t kMaxLines = 100000;
  static constexpr std::size_t kKeptLines = 75000;
  using TControl::TControl;
  const std::vector<std::string>& Lines() const { return lines_; }
  void Add(std::string line);
  void Clear();
  // The whole text, lines joined by "\n" (the operator may edit it in the view).
  std::string Text() const;
  void SetText(const std::string& text);
  Signal Appended;  // one line was added at the end (Changed follows when old lines were dropped)

 private:
  std::vector<std::string> lines_;
};

class TMenuItem : public TControl {
 public:
  TMenuItem(std::string name, std::string caption, std::string shortCut, TControl* parent)
      : TControl(std::move(name), std::move(caption), parent), shortCut_(std::move(shortCut)) {}
  // The shortcut as text, "Ctrl+D"; empty for none.
  const std::string& ShortCut() const { return shortCut_; }
  std::function<void()> OnClick;
  void Click() {
    if (OnClick) OnClick();
  }

 private:
  std::string shortCut_;
};

// A repeating timer: while enabled, OnTimer runs every Interval ms. Changing Enabled or Interval
// starts the count again, as a window timer does.
// The form's timer: a named component over the loop's periodic timer.
class TTimer : public TComponent, public LoopTimer {
 public:
  TTimer(std::string name, EventLoop& loop, int intervalMs = 1000)
      : TComponent(std::move(name)), LoopTimer(loop, intervalMs) {}
};

}  // namespace tovik
