// The Win32 view of the main window, under Wine: every model shown by a native control at its
// designed place, the operator's input (as the controls notify it) reaching the models, the models'
// changes reaching the controls, the menu, and the window's own events.

#include "app/win32/widgets/WinApi.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/win32/Win32Window.h"
#include "platform/win32/Wide.h"
#include "support/FormFixture.h"

namespace tovik {
namespace {

// Allocates one wide character more than the reported length so that GetWindowTextW has room for
// its terminator. It then shrinks the string to the count actually copied, which drops the
// terminator and any shortfall. Narrow turns the result into the std::string the models hold.
std::string TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

// Reads a caption by position into a zeroed 128-character buffer, so a longer caption comes back
// cut short. The text includes the tab and the shortcut after it, as the menu test expects.
std::string MenuText(HMENU menu, int position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return Narrow(text);
}

// Each test gets a fresh Win32Window over the fixture's form. TearDown destroys it before the
// form, so no control outlives the model it shows.
struct Win32WindowTest : FormFixture {
  std::unique_ptr<Win32Window> window;

  void SetUp() override {
    FormFixture::SetUp();
    window = std::make_unique<Win32Window>(*form, loop, nullptr);
    // SW_SHOWNOACTIVATE shows the window without taking focus. The visibility checks need it
    // shown, but none of these tests need it active.
    window->Show(SW_SHOWNOACTIVATE);
  }
  void TearDown() override {
    // Resetting the window first tears down every native control while the form it watches still
    // exists.
    window.reset();
    FormFixture::TearDown();
  }

  // A control without a native window records a failure naming the control, yet still returns
  // nullptr, so a loop can skip it and go on.
  HWND Of(const TControl* control) const {
    HWND handle = window->HandleOf(control);
    EXPECT_NE(handle, nullptr) << control->Name();
    return handle;
  }
  // A control's rectangle in the window's client area.
  RECT InClient(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    // A RECT is laid out as two POINTs, so mapping two points converts both corners from screen
    // coordinates to the main window's client coordinates.
    MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // What a control tells its window when the operator works it.
  void Notify(HWND control, WORD code) const {
    // Builds WM_COMMAND the way a control sends it: the low word holds the control's ID, the high
    // word the notification code, and lParam its handle. SendMessageW returns only after the
    // window has handled it.
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
  }
  // Presses and releases at a point in the list's client coordinates. Both sends are synchronous,
  // so the pick has reached the model before Click returns.
  void Click(HWND list, POINT at) const {
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
};

TEST_F(Win32WindowTest, EveryControlStandsWhereDesignedWithItsText) {
  RECT client;
  GetClientRect(window->Handle(), &client);
  // The scale is derived from the client width against the designed width. For example, a designed
  // width W shown at 144 dpi gives a client width of 1.5W, and MulDiv(1.5W, 96, W) is 144. The
  // height must then scale by the same factor.
  const int dpi = MulDiv(client.right, 96, TFrmMain::kClientWidth);
  EXPECT_EQ(client.bottom, MulDiv(TFrmMain::kClientHeight, dpi, 96));
  EXPECT_EQ(TextOf(window->Handle()), "Tovik   V1.19  ");
  const auto style = GetWindowLongW(window->Handle(), GWL_STYLE);
  // A minimize box with neither a maximize box nor a sizing border means the operator cannot
  // resize the window.
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));

  int shown = 0;
  for (const auto& component : form->Components()) {
    auto* control = dynamic_cast<TControl*>(component.get());
    // Skips components that are not controls, along with menu items and the main menu; the menu is
    // checked through the menu bar instead.
    if (!control || dynamic_cast<TMenuItem*>(control) || control == form->MainMenu1) continue;
    HWND handle = Of(control);
    if (!handle) continue;
    int left = 0, top = 0;
    bool visible = true;
    // Bounds are relative to the parent, so the position is summed up the parent chain. For
    // example, a button at (10,20) in a group box at (100,50) lands at (110,70) before scaling. A
    // control counts as visible only if every ancestor is, which is what IsWindowVisible also
    // requires.
    for (const TControl* c = control; c; c = c->Parent()) {
      left += c->GetBounds().left;
      top += c->GetBounds().top;
      visible = visible && c->Visible();
    }
    const RECT at = InClient(handle);
    EXPECT_EQ(at.left, MulDiv(left, dpi, 96)) << control->Name();
    EXPECT_EQ(at.top, MulDiv(top, dpi, 96)) << control->Name();
    EXPECT_EQ(at.right - at.left, MulDiv(control->GetBounds().width, dpi, 96)) << control->Name();
    // A combo box's window reaches down over its list.
    if (!dynamic_cast<TComboBox*>(control)) {
      EXPECT_EQ(at.bottom - at.top, MulDiv(control->GetBounds().height, dpi, 96))
          << control->Name();
    }
    EXPECT_EQ(IsWindowVisible(handle) != FALSE, visible) << control->Name();
    EXPECT_EQ(IsWindowEnabled(handle) != FALSE, control->Enabled()) << control->Name();
    // Edits compare their Text. Combo boxes, lists and memos are left out here because their
    // window text is not their caption.
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      EXPECT_EQ(TextOf(handle), edit->Text()) << control->Name();
    } else if (!dynamic_cast<TComboBox*>(control) && !dynamic_cast<TListBox*>(control) &&
               !dynamic_cast<TMemo*>(control)) {
      EXPECT_EQ(TextOf(handle), control->Caption()) << control->Name();
    }
    ++shown;
  }
  // Guards against a loop that passes because it found almost no handles.
  EXPECT_GT(shown, 60);
  EXPECT_EQ(TextOf(Of(form->But_UDPFind)), "搜索模块 ");
  EXPECT_EQ(TextOf(Of(form->Cmb_Baud)), "110");
  // The log starts with the help text, line by line.
  EXPECT_EQ(TextOf(Of(form->MemoInfo)).find("\r\n"), std::string(Text("help.title")).size());
}

TEST_F(Win32WindowTest, OperatorInputReachesTheModels) {
  SetWindowTextW(Of(form->Edt_IP), L"10.0.0.7");  // the edit control notifies as for typing
  EXPECT_EQ(form->Edt_IP->Text(), "10.0.0.7");

  HWND model = Of(form->Cmb_Model);
  // Setting a combo box's text this way sends no CBN_EDITCHANGE, so Notify sends it as typing
  // would. The text matches no item, hence the index of -1.
  SetWindowTextW(model, L"Custom");
  Notify(model, CBN_EDITCHANGE);
  EXPECT_EQ(form->Cmb_Model->Text(), "Custom");
  EXPECT_EQ(form->Cmb_Model->ItemIndex(), -1);

  int adapterClicks = 0;
  form->CmbAdapters->OnClick = [&] { ++adapterClicks; };
  HWND adapters = Of(form->CmbAdapters);
  // The selection below needs exactly one adapter line; CB_SETCURSEL itself notifies nothing, so
  // CBN_SELCHANGE is sent by hand.
  ASSERT_EQ(SendMessageW(adapters, CB_GETCOUNT, 0, 0), 1);
  SendMessageW(adapters, CB_SETCURSEL, 0, 0);
  Notify(adapters, CBN_SELCHANGE);
  EXPECT_EQ(adapterClicks, 1);
  EXPECT_EQ(form->CmbAdapters->ItemIndex(), 0);

  // BM_CLICK presses and releases the button, so it sends BN_CLICKED to the window as a real click
  // does.
  SendMessageW(Of(form->But_Clear), BM_CLICK, 0, 0);
  EXPECT_TRUE(form->MemoInfo->Lines().empty());
  EXPECT_EQ(TextOf(Of(form->MemoInfo)), "");
  // Typed into the log (a text set from outside is not the operator's).
  SendMessageW(Of(form->MemoInfo), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"note\r\ntwo"));
  EXPECT_EQ(form->MemoInfo->Lines(), (std::vector<std::string>{"note", "two"}));
}

TEST_F(Win32WindowTest, ListClicksPickTheLineUnderThePointerOrNone) {
  form->ListBoxIP->Add("198.18.1.2:02:00:00:00:00:02");
  form->ListBoxIP->Add("198.18.1.3:02:00:00:00:00:03");
  HWND list = Of(form->ListBoxIP);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
  std::vector<int> picked;
  form->ListBoxIP->OnClick = [&] { picked.push_back(form->ListBoxIP->ItemIndex()); };
  RECT line;
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
  Click(list, {(line.left + line.right) / 2, (line.top + line.bottom) / 2});
  RECT inside;
  GetClientRect(list, &inside);
  // Five pixels in and three above the client bottom lies below both lines, so the pick records
  // -1.
  Click(list, {5, inside.bottom - 3});
  // Arrow keys move the selection as a click does.
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&line));
  Click(list, {(line.left + line.right) / 2, (line.top + line.bottom) / 2});
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(picked, (std::vector<int>{1, -1, 0, 1}));
  EXPECT_EQ(form->ListBoxIP->ItemIndex(), 1);
}

TEST_F(Win32WindowTest, ModelChangesReachTheControls) {
  form->MemoInfo->Clear();
  form->MemoInfo->Add("");  // a leading empty line stays a line of its own
  form->MemoInfo->Add("x");
  // With two lines the log joins them with CRLF, and the empty first line keeps its separator,
  // giving "\r\nx".
  EXPECT_EQ(TextOf(Of(form->MemoInfo)), "\r\nx");

  form->But_Read->SetEnabled(false);
  form->But_UDPFind->SetCaption("搜索中");
  form->LaVersion->SetText("V2.0");
  // Index 2 of the parity items None, Odd and Even is "Even", which the combo box must then show.
  form->Cmb_Parity->SetItemIndex(2);
  form->ListBoxIP->Add("198.18.1.2");
  form->ListBoxIP->SetItemIndex(0);
  form->But_SetMAC->SetVisible(true);
  EXPECT_FALSE(IsWindowEnabled(Of(form->But_Read)));
  EXPECT_EQ(TextOf(Of(form->But_UDPFind)), "搜索中");
  EXPECT_EQ(TextOf(Of(form->LaVersion)), "V2.0");
  EXPECT_EQ(SendMessageW(Of(form->Cmb_Parity), CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(Of(form->Cmb_Parity)), "Even");
  EXPECT_EQ(SendMessageW(Of(form->ListBoxIP), LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(IsWindowVisible(Of(form->But_SetMAC)));
}

TEST_F(Win32WindowTest, MenuShowsItsItemsWithShortcutsAndFollowsTheLanguage) {
  // The bar handle is read anew after the language switch rather than reused.
  HMENU bar = GetMenu(window->Handle());
  // The channel menu is hidden: only its shortcuts reach its items.
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(MenuText(bar, 0), "文件");
  HMENU file = GetSubMenu(bar, 0);
  // Four items: the three designed ones and the language item after them.
  ASSERT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(MenuText(file, 0), "还原配置\tCtrl+D");
  EXPECT_EQ(MenuText(file, 1), "保存配置\tCtrl+S");
  EXPECT_EQ(MenuText(file, 2), "退出\tCtrl+Q");
  EXPECT_EQ(MenuText(file, 3), "English\tCtrl+L");

  // A menu command runs its item's handler: the language item switches the whole window.
  SendMessageW(window->Handle(), WM_COMMAND, GetMenuItemID(file, 3), 0);
  bar = GetMenu(window->Handle());
  EXPECT_EQ(MenuText(bar, 0), "&File");
  EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 3), "&Chinese\tCtrl+L");
  EXPECT_EQ(TextOf(Of(form->But_UDPFind)), form->But_UDPFind->Caption());
  EXPECT_EQ(TextOf(Of(form->GroupBox5)), form->GroupBox5->Caption());
  // Restores Chinese for the tests that follow, since the switch above changed the language for
  // the whole program.
  SetLanguage(Language::Chinese);

  form->N2->SetVisible(true);
  // Making N2 visible adds a second top entry, so a hidden menu is left out of the bar entirely
  // rather than shown disabled.
  EXPECT_EQ(GetMenuItemCount(GetMenu(window->Handle())), 2);
}

TEST_F(Win32WindowTest, AnExceptionInAClickIsShownAndTheWindowGoesOn) {
  // The handler throws. The window must catch the exception, show its message through the recorded
  // dialogs, and keep running.
  form->But_Clear->OnClick = [] { throw std::runtime_error("'abc' is not a valid integer value"); };
  SendMessageW(Of(form->But_Clear), BM_CLICK, 0, 0);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "'abc' is not a valid integer value");
  EXPECT_TRUE(IsWindow(window->Handle()));
}

TEST_F(Win32WindowTest, ClosingTheWindowRunsFormClose) {
  // The socket is active once set-up is done. WM_CLOSE must run FormClose, which closes it, and
  // must destroy the window, so IsWindow turns false.
  ASSERT_TRUE(form->MySocket->Active());
  SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->MySocket->Active());
  EXPECT_FALSE(IsWindow(window->Handle()));
}

}  // namespace
}  // namespace tovik
