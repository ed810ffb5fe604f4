#pragma once
// The main window on the Windows API: one native control per control model of TFrmMain (BUTTON,
// EDIT, COMBOBOX, LISTBOX, STATIC, group boxes, a multi-line EDIT for the log), placed by the
// model's bounds inside its parent's and scaled to the monitor's DPI; the menu and its
// accelerators from the menu items. The controls follow the models through their signals; the
// operator's input goes back to the models (typing sets the text, a click or a pick runs the
// handler through the loop's guarded dispatch). All controls are children of the main window
// itself, so their notifications reach one window procedure; a group box only draws its frame.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Umain.h"
#include "app/win32/widgets/WinApi.h"

namespace tovik {

class Win32Window {
 public:
  Win32Window(TFrmMain& form, EventLoop& loop, HICON icon);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND Handle() const { return window_; }
  // Shows the window and runs the form's show event.
  void Show(int showCommand);
  // The native control showing a model, nullptr for none.
  HWND HandleOf(const TControl* control) const;
  // Accelerators and the dialog keys for a message the loop took for this window: true when it
  // was handled here (the loop's message filter; a box's own loop never sees the window's keys).
  bool FilterMessage(MSG& message);

 private:
  enum class Kind { GroupBox, Label, Button, Edit, Combo, List, Memo };
  struct Bound {
    TControl* model;
    Kind kind;
    HWND handle = nullptr;
    // What the control shows of the model's lists, so that a list is only rebuilt when it changed.
    std::vector<std::string> shownItems;
    RECT placed{};  // where the control was put last, in pixels
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void CreateControl(TControl& control);
  void Bind(Bound& bound);
  // Where a control stands in the client area (scaled; a combo box with its list), its field
  // height (a combo box's), and whether it shows (it and every parent visible).
  struct Placement {
    RECT at;
    int field;
    bool visible;
  };
  Placement PlacementOf(const TControl& control, Kind kind) const;
  void Place(Bound& bound);
  void SyncText(Bound& bound);
  void SyncCombo(Bound& bound);
  void SyncList(Bound& bound);
  void SyncMemo(Bound& bound);
  void AppendToMemo(Bound& bound);
  void OnCommand(WORD id, WORD code, HWND from);
  void OnListClick(Bound& bound, int row);

  void BuildMenu();
  void BuildAccelerators();
  void OnMenuCommand(std::size_t index);

  void CreateFonts();
  HFONT MakeFont(int pixels) const;
  HFONT FontOf(const TControl& control);
  void ScaleTo(UINT dpi, const RECT* suggested);
  int Scaled(int pixels) const;
  // What the frame, caption and menu bar add to the client area at the window's DPI.
  SIZE FrameExtra() const;
  SIZE FrameSize() const;
  // Draws the controls at the window's DPI, or smaller where the window would not fit the work
  // area of `monitor` (never below the designed size).
  void FitScaleTo(HMONITOR monitor);
  // Moves the window to the form's position, or onto the screen where it would not fit there.
  void MoveToDesignedPosition();
  void ShowBusy();

  // Runs `fn` on the loop's guarded dispatch: an exception becomes a box, never an unwind through
  // the system's window procedure.
  void Run(const std::function<void()>& fn);
  Signal::Slot WhileAlive(std::function<void()> fn) const;

  TFrmMain& form_;
  EventLoop& loop_;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  UINT scale_ = 96;  // the DPI the controls are drawn at: dpi_, or less to fit the screen
  HFONT font_ = nullptr;
  std::map<int, HFONT> ownFonts_;  // controls with a font height of their own, by that height
  HBRUSH memoBrush_ = nullptr;
  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::vector<Bound> bound_;           // index + kFirstControlId is the control's id
  std::vector<TMenuItem*> menuItems_;  // index + kFirstMenuId is the item's command id
  std::map<HMENU, TMenuItem*> popups_;
  // Set while a model's text is written into a control, so that it is not echoed back.
  bool applying_ = false;
  bool busyCursor_ = false;
  bool mouseInList_ = false;
  bool shown_ = false;
  bool menuConnected_ = false;
  bool destroyed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tovik
