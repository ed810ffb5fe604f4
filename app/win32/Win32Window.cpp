#include "app/win32/Win32Window.h"

#include <commctrl.h>

#include "app/ViewPolicy.h"
#include "app/win32/widgets/WideText.h"

namespace tovik {

namespace {

constexpr wchar_t kClassName[] = L"TFrmMain";
constexpr int kFirstControlId = 1000;
constexpr int kFirstMenuId = 5000;
// The pixel height of the designed 8-point font at 96 dots per inch.
constexpr int kDesignFontPixels = 11;
constexpr COLORREF kMemoBackground = RGB(kMemoColour.red, kMemoColour.green, kMemoColour.blue);
// How far a combo box's list drops down, in designed pixels.
constexpr int kDropDownHeight = 260;
// A fixed single border: system menu, minimise and close, no maximise and no sizing.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The window's DPI where the system tells it per window (Windows 10), else the system's.
UINT DpiOf(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpi && window) {
    if (const UINT dpi = getDpi(window)) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// "Ctrl+S" as an accelerator for the item's command; nothing for a shortcut of another form.
bool AcceleratorOf(const std::string& shortCut, WORD command, ACCEL& accel) {
  const std::string prefix = "Ctrl+";
  if (shortCut.size() != prefix.size() + 1 || shortCut.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  const char key = shortCut.back();
  if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return false;
  accel = {FCONTROL | FVIRTKEY, static_cast<WORD>(key), command};
  return true;
}

}  // namespace

Win32Window::Win32Window(TFrmMain& form, EventLoop& loop, HICON icon) : form_(form), loop_(loop) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);

  memoBrush_ = CreateSolidBrush(kMemoBackground);
  window_ = CreateWindowExW(0, kClassName, Wide(form_.Caption).c_str(), kWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
  dpi_ = DpiOf(window_);
  FitScaleTo(MonitorFromPoint({form_.Left, form_.Top}, MONITOR_DEFAULTTOPRIMARY));
  CreateFonts();
  CreateControls();
  BuildMenu();
  BuildAccelerators();
  MoveToDesignedPosition();

  form_.PositionChanged.Connect(WhileAlive([this] { MoveToDesignedPosition(); }));
  form_.BusyChanged.Connect(WhileAlive([this] { ShowBusy(); }));
  form_.FocusChanged.Connect(WhileAlive([this] {
    if (HWND control = HandleOf(form_.ActiveControl)) SetFocus(control);
  }));
}

Win32Window::~Win32Window() {
  destroyed_ = true;
  if (IsWindow(window_)) DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (font_) DeleteObject(font_);
  for (const auto& [height, font] : ownFonts_) DeleteObject(font);
  if (memoBrush_) DeleteObject(memoBrush_);
}

void Win32Window::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  if (shown_) return;
  shown_ = true;
  Run([this] { form_.FormShow(); });
}

HWND Win32Window::HandleOf(const TControl* control) const {
  for (const auto& bound : bound_) {
    if (bound.model == control) return bound.handle;
  }
  return nullptr;
}

int Win32Window::Scaled(int pixels) const {
  return MulDiv(pixels, static_cast<int>(scale_), 96);
}

void Win32Window::Run(const std::function<void()>& fn) {
  loop_.Dispatch(fn);
}

Signal::Slot Win32Window::WhileAlive(std::function<void()> fn) const {
  std::weak_ptr<int> alive = alive_;
  return [alive, fn = std::move(fn)] {
    if (alive.lock()) fn();
  };
}

// MS Sans Serif 8 point; Windows substitutes it and links a Chinese face for the characters it
// lacks.
HFONT Win32Window::MakeFont(int pixels) const {
  return CreateFontW(-Scaled(pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

HFONT Win32Window::FontOf(const TControl& control) {
  const int height = control.FontHeight();
  if (height == 0) return font_;
  HFONT& font = ownFonts_[height];
  if (!font) font = MakeFont(OwnFontPixels(height));
  return font;
}

void Win32Window::CreateFonts() {
  if (font_) DeleteObject(font_);
  font_ = MakeFont(kDesignFontPixels);
  for (auto& [height, font] : ownFonts_) {
    DeleteObject(font);
    font = nullptr;
  }
}

void Win32Window::CreateControls() {
  // Components come in creation order, so a group box is made before the controls inside it.
  for (const auto& component : form_.Components()) {
    auto* control = dynamic_cast<TControl*>(component.get());
    if (!control || dynamic_cast<TMenuItem*>(control) || control == form_.MainMenu1) continue;
    CreateControl(*control);
  }
  // Group boxes lie under the controls they frame, the outer under the inner.
  for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) {
    if (it->kind == Kind::GroupBox) {
      SetWindowPos(it->handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  for (auto& bound : bound_) Bind(bound);
}

void Win32Window::CreateControl(TControl& control) {
  const wchar_t* className = nullptr;
  DWORD style = WS_CHILD;
  DWORD exStyle = 0;
  Kind kind;
  if (dynamic_cast<TGroupBox*>(&control)) {
    kind = Kind::GroupBox;
    className = L"BUTTON";
    // Clipped by the controls above it, or its caption strip is painted over the inner group
    // boxes' captions.
    style |= BS_GROUPBOX | WS_CLIPSIBLINGS;
  } else if (dynamic_cast<TLabel*>(&control)) {
    kind = Kind::Label;
    className = L"STATIC";
    style |= SS_LEFT | SS_NOPREFIX;
  } else if (dynamic_cast<TButton*>(&control)) {
    kind = Kind::Button;
    className = L"BUTTON";
    style |= BS_PUSHBUTTON | WS_TABSTOP;
  } else if (dynamic_cast<TEdit*>(&control)) {
    kind = Kind::Edit;
    className = L"EDIT";
    style |= ES_AUTOHSCROLL | WS_TABSTOP;
    exStyle |= WS_EX_CLIENTEDGE;
  } else if (dynamic_cast<TComboBox*>(&control)) {
    kind = Kind::Combo;
    className = L"COMBOBOX";
    // Every combo box of the window can be typed into, except the port's hidden baud selector.
    style |= (&control == form_.Cmb_ComBaud ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL) |
             WS_VSCROLL | WS_TABSTOP;
  } else if (dynamic_cast<TListBox*>(&control)) {
    kind = Kind::List;
    className = L"LISTBOX";
    style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
    exStyle |= WS_EX_CLIENTEDGE;
  } else if (dynamic_cast<TMemo*>(&control)) {
    kind = Kind::Memo;
    className = L"EDIT";
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
    exStyle |= WS_EX_CLIENTEDGE;
  } else {
    return;
  }
  // Made where it stands, as it shows, with its font and (where it sends no notification) its
  // caption, so that binding it finds nothing left to do: under Wine each later change of a
  // control is another round trip to the server, and the window has a hundred controls. A combo
  // box is placed after its font, which sets its field height (see Place).
  const Placement placement = PlacementOf(control, kind);
  if (placement.visible) style |= WS_VISIBLE;
  if (!control.Enabled()) style |= WS_DISABLED;
  const bool captioned = kind == Kind::GroupBox || kind == Kind::Label || kind == Kind::Button;
  const std::wstring caption = captioned ? Wide(control.Caption()) : std::wstring();
  const RECT at = kind == Kind::Combo ? RECT{} : placement.at;
  const auto id = static_cast<INT_PTR>(kFirstControlId + bound_.size());
  HWND handle = CreateWindowExW(exStyle, className, caption.c_str(), style, at.left, at.top,
                                at.right - at.left, at.bottom - at.top, window_,
                                reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control)), FALSE);
  Bound bound{&control, kind, handle, {}, at};
  bound_.push_back(std::move(bound));
}

Win32Window::Placement Win32Window::PlacementOf(const TControl& control, Kind kind) const {
  // Positions are relative to the parent control; all controls are children of the window.
  int left = 0, top = 0;
  bool visible = control.Visible();
  for (const TControl* c = &control; c; c = c->Parent()) {
    left += c->GetBounds().left;
    top += c->GetBounds().top;
    if (c != &control && !c->Visible()) visible = false;
  }
  const Bounds& b = control.GetBounds();
  int height = Scaled(b.height);
  // A combo box's window reaches down over its list; its field's height is its item height.
  const int field = height - Scaled(6);
  if (kind == Kind::Combo) height += Scaled(kDropDownHeight);
  return {{Scaled(left), Scaled(top), Scaled(left) + Scaled(b.width), Scaled(top) + height},
          field,
          visible};
}

void Win32Window::Bind(Bound& bound) {
  const auto index = static_cast<std::size_t>(&bound - bound_.data());
  auto sync = [this, index] {
    Bound& b = bound_[index];
    Place(b);
    switch (b.kind) {
      case Kind::Combo:
        SyncCombo(b);
        break;
      case Kind::List:
        SyncList(b);
        break;
      case Kind::Memo:
        SyncMemo(b);
        break;
      default:
        SyncText(b);
        break;
    }
  };
  if (bound.kind == Kind::Memo) {
    // The log holds far more than an edit control's default 32K characters.
    SendMessageW(bound.handle, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    static_cast<TMemo*>(bound.model)->Appended.Connect(WhileAlive([this, index] {
      AppendToMemo(bound_[index]);
    }));
  }
  if (bound.kind == Kind::List) {
    SetWindowSubclass(bound.handle, ListProc, index, reinterpret_cast<DWORD_PTR>(this));
    static_cast<TListBox*>(bound.model)->Appended.Connect(WhileAlive([this, index] {
      Bound& b = bound_[index];
      const auto& items = static_cast<TListBox*>(b.model)->Items();
      if (items.size() != b.shownItems.size() + 1) return SyncList(b);
      b.shownItems.push_back(items.back());
      SendMessageW(b.handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(items.back()).c_str()));
    }));
  }
  sync();
  bound.model->Changed.Connect(WhileAlive(sync));
}

void Win32Window::Place(Bound& bound) {
  const TControl& control = *bound.model;
  const Placement placement = PlacementOf(control, bound.kind);
  // The font first: it sets a combo box's field height, which the designed height then replaces.
  HFONT font = FontOf(control);
  if (reinterpret_cast<HFONT>(SendMessageW(bound.handle, WM_GETFONT, 0, 0)) != font) {
    SendMessageW(bound.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), shown_);
    bound.placed = {};
  }
  const RECT& at = placement.at;
  const int height = at.bottom - at.top;
  const int field = placement.field;
  // Moved only when its place changed, so that typing into a box (each key a change of its
  // model) leaves the control alone.
  if (!EqualRect(&at, &bound.placed)) {
    if (bound.kind == Kind::Combo) {
      SendMessageW(bound.handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    SetWindowPos(bound.handle, nullptr, at.left, at.top, at.right - at.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    bound.placed = at;
  }
  // Only what differs is changed (see CreateControl).
  const LONG style = GetWindowLongW(bound.handle, GWL_STYLE);
  if (((style & WS_DISABLED) == 0) != control.Enabled()) {
    EnableWindow(bound.handle, control.Enabled());
  }
  if (((style & WS_VISIBLE) != 0) != placement.visible) {
    ShowWindow(bound.handle, placement.visible ? SW_SHOWNA : SW_HIDE);
  }
}

void Win32Window::SyncText(Bound& bound) {
  std::string text;
  if (auto* edit = dynamic_cast<TEdit*>(bound.model)) {
    text = edit->Text();
  } else {
    text = bound.model->Caption();
  }
  const std::wstring wide = Wide(text);
  if (WindowText(bound.handle) == wide) return;
  applying_ = true;
  SetWindowTextW(bound.handle, wide.c_str());
  applying_ = false;
}

void Win32Window::SyncCombo(Bound& bound) {
  auto& model = *static_cast<TComboBox*>(bound.model);
  applying_ = true;
  if (bound.shownItems != model.Items()) {
    SendMessageW(bound.handle, CB_RESETCONTENT, 0, 0);
    for (const auto& item : model.Items()) {
      SendMessageW(bound.handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    }
    bound.shownItems = model.Items();
  }
  if (SendMessageW(bound.handle, CB_GETCURSEL, 0, 0) != model.ItemIndex()) {
    // Choosing the line the operator just typed keeps the caret where it was.
    const auto caret = SendMessageW(bound.handle, CB_GETEDITSEL, 0, 0);
    SendMessageW(bound.handle, CB_SETCURSEL, static_cast<WPARAM>(model.ItemIndex()), 0);
    SendMessageW(bound.handle, CB_SETEDITSEL, 0, caret);
  }
  // Only a real difference is written back, so the operator's caret stays where it is while
  // typing.
  if ((GetWindowLongW(bound.handle, GWL_STYLE) & 3) == CBS_DROPDOWN) {
    const std::wstring text = Wide(model.Text());
    if (WindowText(bound.handle) != text) SetWindowTextW(bound.handle, text.c_str());
  }
  applying_ = false;
}

void Win32Window::SyncList(Bound& bound) {
  auto& model = *static_cast<TListBox*>(bound.model);
  if (bound.shownItems != model.Items()) {
    SendMessageW(bound.handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(bound.handle, LB_RESETCONTENT, 0, 0);
    for (const auto& item : model.Items()) {
      SendMessageW(bound.handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    }
    bound.shownItems = model.Items();
    SendMessageW(bound.handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(bound.handle, nullptr, TRUE);
  }
  if (SendMessageW(bound.handle, LB_GETCURSEL, 0, 0) != model.ItemIndex()) {
    SendMessageW(bound.handle, LB_SETCURSEL, static_cast<WPARAM>(model.ItemIndex()), 0);
  }
}

void Win32Window::SyncMemo(Bound& bound) {
  const std::wstring text = WithCrLf(static_cast<TMemo*>(bound.model)->Text());
  if (WindowText(bound.handle) == text) return;
  applying_ = true;
  SetWindowTextW(bound.handle, text.c_str());
  applying_ = false;
  SendMessageW(bound.handle, EM_SETSEL, text.size(), text.size());
  SendMessageW(bound.handle, EM_SCROLLCARET, 0, 0);
}

void Win32Window::AppendToMemo(Bound& bound) {
  const auto& memo = *static_cast<TMemo*>(bound.model);
  // One model line is one line of the control.
  const bool first = IsFirstLogLine(memo);
  const std::wstring line = (first ? L"" : L"\r\n") + Wide(memo.Lines().back());
  if (first) SetWindowTextW(bound.handle, L"");
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(bound.handle));
  applying_ = true;
  SendMessageW(bound.handle, EM_SETSEL, end, end);
  SendMessageW(bound.handle, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  applying_ = false;
  SendMessageW(bound.handle, EM_SCROLLCARET, 0, 0);
}

void Win32Window::OnCommand(WORD id, WORD code, HWND from) {
  if (id >= kFirstMenuId && id < kFirstMenuId + menuItems_.size() && (!from || code <= 1)) {
    return OnMenuCommand(id - kFirstMenuId);
  }
  if (id < kFirstControlId || id >= kFirstControlId + bound_.size()) return;
  Bound& bound = bound_[id - kFirstControlId];
  switch (bound.kind) {
    case Kind::Button:
      if (code == BN_CLICKED) {
        auto* model = static_cast<TButton*>(bound.model);
        Run([model] { model->Click(); });
      }
      break;
    case Kind::Edit:
      if (code == EN_CHANGE && !applying_) {
        static_cast<TEdit*>(bound.model)->SetText(Narrow(WindowText(bound.handle)));
      }
      break;
    case Kind::Memo:
      if (code == EN_CHANGE && !applying_) {
        static_cast<TMemo*>(bound.model)->SetText(WithoutCr(WindowText(bound.handle)));
      }
      break;
    case Kind::Combo: {
      auto* model = static_cast<TComboBox*>(bound.model);
      if (code == CBN_EDITCHANGE && !applying_) {
        model->SetText(Narrow(WindowText(bound.handle)));
      } else if (code == CBN_SELCHANGE && !applying_) {
        const int index = static_cast<int>(SendMessageW(bound.handle, CB_GETCURSEL, 0, 0));
        Run([model, index] { model->Pick(index); });
      }
      break;
    }
    case Kind::List:
      // A keyboard move of the selection (ViewPolicy.h); the mouse's clicks come from ListProc.
      if (code == LBN_SELCHANGE && !mouseInList_) {
        const int row = static_cast<int>(SendMessageW(bound.handle, LB_GETCURSEL, 0, 0));
        if (const auto line = KeyboardPick(*static_cast<TListBox*>(bound.model), row)) {
          OnListClick(bound, *line);
        }
      }
      break;
    default:
      break;
  }
}

void Win32Window::OnListClick(Bound& bound, int row) {
  auto* model = static_cast<TListBox*>(bound.model);
  Run([model, row] { model->Pick(row); });
}

// A click on a list box picks the line under the pointer, or none (ViewPolicy.h).
LRESULT CALLBACK Win32Window::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR index, DWORD_PTR self) {
  auto* window = reinterpret_cast<Win32Window*>(self);
  if (message == WM_LBUTTONDOWN) window->mouseInList_ = true;
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  if (message == WM_LBUTTONUP && window->mouseInList_) {
    window->mouseInList_ = false;
    const auto hit = static_cast<DWORD>(SendMessageW(list, LB_ITEMFROMPOINT, 0, lParam));
    const int row = HIWORD(hit) ? kNoLine : static_cast<int>(LOWORD(hit));
    window->OnListClick(window->bound_[index], row);
  }
  return result;
}

void Win32Window::BuildMenu() {
  menuItems_.clear();
  popups_.clear();
  HMENU bar = CreateMenu();
  for (const auto& component : form_.Components()) {
    auto* top = dynamic_cast<TMenuItem*>(component.get());
    if (!top || top->Parent() != form_.MainMenu1) continue;
    menuItems_.push_back(top);
    HMENU popup = CreatePopupMenu();
    for (const auto& child : form_.Components()) {
      auto* item = dynamic_cast<TMenuItem*>(child.get());
      if (!item || item->Parent() != top) continue;
      // Items of a hidden menu keep their command ids: their shortcuts still reach them.
      const auto id = static_cast<UINT_PTR>(kFirstMenuId + menuItems_.size());
      menuItems_.push_back(item);
      if (!item->Visible()) continue;
      std::wstring text = Wide(item->Caption());
      if (!item->ShortCut().empty()) text += L"\t" + Wide(item->ShortCut());
      AppendMenuW(popup, MF_STRING | (item->Enabled() ? 0 : MF_GRAYED), id, text.c_str());
    }
    popups_[popup] = top;
    if (top->Visible()) {
      AppendMenuW(bar, MF_POPUP | (top->Enabled() ? 0 : MF_GRAYED),
                  reinterpret_cast<UINT_PTR>(popup), Wide(top->Caption()).c_str());
    } else {
      popups_.erase(popup);
      DestroyMenu(popup);
    }
  }
  HMENU old = menu_;
  menu_ = bar;
  SetMenu(window_, menu_);
  if (old) DestroyMenu(old);
  if (!menuConnected_) {
    menuConnected_ = true;
    for (TMenuItem* item : menuItems_) {
      item->Changed.Connect(WhileAlive([this] { BuildMenu(); }));
    }
  }
}

void Win32Window::BuildAccelerators() {
  std::vector<ACCEL> table;
  for (std::size_t i = 0; i < menuItems_.size(); ++i) {
    ACCEL accel;
    if (AcceleratorOf(menuItems_[i]->ShortCut(), static_cast<WORD>(kFirstMenuId + i), accel)) {
      table.push_back(accel);
    }
  }
  accelerators_ = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

void Win32Window::OnMenuCommand(std::size_t index) {
  TMenuItem* item = menuItems_[index];
  if (!item->Enabled()) return;
  Run([item] { item->Click(); });
}

// Tab moves between the controls and Enter presses a button, as in a dialog; the menu's shortcuts
// work wherever the focus is in the window. Messages of other windows (a box) pass untouched.
bool Win32Window::FilterMessage(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  return TranslateAcceleratorW(window_, accelerators_, &message) ||
         IsDialogMessageW(window_, &message);
}

SIZE Win32Window::FrameExtra() const {
  RECT rect{0, 0, 0, 0};
  // The frame at the window's own DPI where the system can tell it (Windows 10), else the
  // system's. The window always has its menu bar, though it is made after this is first asked.
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  if (!adjustForDpi || !adjustForDpi(&rect, kWindowStyle, TRUE, 0, dpi_)) {
    AdjustWindowRectEx(&rect, kWindowStyle, TRUE, 0);
  }
  return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE Win32Window::FrameSize() const {
  const SIZE extra = FrameExtra();
  return {Scaled(TFrmMain::kClientWidth) + extra.cx, Scaled(TFrmMain::kClientHeight) + extra.cy};
}

// A 1366x768 screen at 120 dpi is too small for the window at that scale: its lower controls would
// lie off the screen and the fixed border allows no resizing.
void Win32Window::FitScaleTo(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) {
    scale_ = dpi_;
    return;
  }
  const RECT& free = info.rcWork;
  const SIZE extra = FrameExtra();
  scale_ = static_cast<UINT>(FittedDpi(
      static_cast<int>(dpi_), {TFrmMain::kClientWidth, TFrmMain::kClientHeight},
      {extra.cx, extra.cy}, {free.left, free.top, free.right - free.left, free.bottom - free.top}));
}

void Win32Window::MoveToDesignedPosition() {
  const POINT designed{form_.Left, form_.Top};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(designed, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const SIZE size = FrameSize();
  const RECT& free = monitor.rcWork;
  const ScreenPoint at =
      FittedPosition({form_.Left, form_.Top}, {size.cx, size.cy},
                     {free.left, free.top, free.right - free.left, free.bottom - free.top});
  SetWindowPos(window_, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::ScaleTo(UINT dpi, const RECT* suggested) {
  dpi_ = dpi;
  FitScaleTo(suggested ? MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST)
                       : MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  CreateFonts();  // (new fonts: every control is placed again)
  for (auto& bound : bound_) Place(bound);
  const SIZE size = FrameSize();
  if (suggested) {
    SetWindowPos(window_, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Window::ShowBusy() {
  if (form_.Busy == busyCursor_) return;
  busyCursor_ = form_.Busy;
  // The pause blocks the loop, so the cursor changes at once, not through a message.
  SetCursor(LoadCursorW(nullptr, busyCursor_ ? IDC_WAIT : IDC_ARROW));
}

LRESULT CALLBACK Win32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<Win32Window*>(create->lpCreateParams)->window_ = window;
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_INITMENUPOPUP: {
      const auto popup = popups_.find(reinterpret_cast<HMENU>(wParam));
      if (popup != popups_.end()) {
        TMenuItem* top = popup->second;
        Run([top] { top->Click(); });
      }
      return 0;
    }
    case WM_CTLCOLOREDIT: {
      const HWND memo = HandleOf(form_.MemoInfo);
      if (reinterpret_cast<HWND>(lParam) == memo) {
        SetBkColor(reinterpret_cast<HDC>(wParam), kMemoBackground);
        return reinterpret_cast<LRESULT>(memoBrush_);
      }
      break;
    }
    case WM_SETCURSOR:
      if (busyCursor_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another scale
      ScaleTo(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    }
    case WM_CLOSE:
      Run([this] { form_.FormClose(); });
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      if (!destroyed_) loop_.Quit();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tovik
