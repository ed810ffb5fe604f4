// The yardstick of tovik.exe's start: a window with the same native controls, made from the real
// window's tree as tovik-tree-dump wrote it from the form's models (the caption, the menu, each
// control's kind, place, font, text and a list's entries), each made as tovik.exe's view makes it
// (the same classes, styles, fonts and placing: kept in step with app/win32/Win32Window.cpp), under
// the same manifest, and nothing else: no network, no settings, no bindings, no logic.
// scripts/bench compares tovik.exe's server requests until its window shows with this window's.
//
// Usage: tovik-same-controls TREE

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Fields(const std::wstring& line) {
  std::vector<std::wstring> fields(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const wchar_t c = line[i];
    if (c == L'\t') {
      fields.emplace_back();
    } else if (c == L'\\' && i + 1 < line.size()) {
      const wchar_t next = line[++i];
      fields.back() += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<std::wstring> Lines(const wchar_t* path) {
  std::string bytes;
  if (std::FILE* in = _wfopen(path, L"rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
    std::fclose(in);
  }
  std::wstring text(bytes.size(), L'\0');
  text.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                          static_cast<int>(text.size()))));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The log's background, as tovik.exe paints it.
HWND gMemo = nullptr;
HBRUSH gMemoBrush = nullptr;
constexpr COLORREF kMemoBackground = RGB(185, 209, 234);

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CTLCOLOREDIT && reinterpret_cast<HWND>(l) == gMemo) {
    SetBkColor(reinterpret_cast<HDC>(w), kMemoBackground);
    return reinterpret_cast<LRESULT>(gMemoBrush);
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

int Number(const std::wstring& field) {
  return static_cast<int>(std::wcstol(field.c_str(), nullptr, 10));
}

int Scaled(int pixels, int dpi) {
  return MulDiv(pixels, dpi, 96);
}

struct Native {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle;
};

Native NativeOf(const std::wstring& kind) {
  if (kind == L"GroupBox") return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, 0};
  if (kind == L"Label") return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
  if (kind == L"Button") return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
  if (kind == L"Edit") return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
  if (kind == L"Combo") {
    return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
  }
  if (kind == L"ComboList") return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
  if (kind == L"List") {
    return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
            WS_EX_CLIENTEDGE};
  }
  return {L"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP,
          WS_EX_CLIENTEDGE};
}

// The text of the log with the line ends an edit control shows.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

}  // namespace

// The command line's arguments are the tree's path alone (quoted or not): read without shell32,
// which tovik.exe's controls do not need.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int show) {
  std::wstring path = arguments;
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
    path = path.substr(1, path.size() - 2);
  }
  const std::vector<std::wstring> lines = Lines(path.c_str());
  if (lines.empty() || Fields(lines.front())[0] != L"window") return 2;
  const auto top = Fields(lines.front());

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"TovikSameControls";
  RegisterClassExW(&windowClass);
  constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, top[1].c_str(), kWindowStyle, CW_USEDEFAULT,
                      CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  gMemoBrush = CreateSolidBrush(kMemoBackground);
  std::map<int, HFONT> fonts;
  std::wstring comboText;
  std::vector<HWND> groupBoxes;
  HWND last = nullptr;
  bool lastIsCombo = false;
  int controlId = 1000;
  for (const auto& line : lines) {
    const auto f = Fields(line);
    if (f[0] == L"entry" && last && f.size() > 1) {
      SendMessageW(last, lastIsCombo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(f[1].c_str()));
      continue;
    }
    if (f[0] == L"select" && last && f.size() > 1) {
      SendMessageW(last, lastIsCombo ? CB_SETCURSEL : LB_SETCURSEL,
                   static_cast<WPARAM>(Number(f[1])), 0);
      // A combo box one can type into shows its text, which need not be one of its entries.
      if (!comboText.empty()) SetWindowTextW(last, comboText.c_str());
      continue;
    }
    if (f[0] != L"control" || f.size() < 10) continue;
    const Native native = NativeOf(f[1]);
    const bool combo = f[1] == L"Combo" || f[1] == L"ComboList";
    DWORD style = WS_CHILD | native.style;
    if (f[7] == L"1") style |= WS_VISIBLE;
    if (f[8] != L"1") style |= WS_DISABLED;
    const bool captioned = f[1] == L"GroupBox" || f[1] == L"Label" || f[1] == L"Button";
    const int height = Scaled(Number(f[5]), dpi);
    // A combo box's window reaches down over its list; its field's height is its item height.
    last = CreateWindowExW(native.exStyle, native.className, captioned ? f[9].c_str() : L"", style,
                           Scaled(Number(f[2]), dpi), Scaled(Number(f[3]), dpi),
                           Scaled(Number(f[4]), dpi), height + (combo ? Scaled(260, dpi) : 0),
                           window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId++)),
                           instance, nullptr);
    HFONT& font = fonts[Number(f[6])];
    if (!font) {
      font = CreateFontW(-Scaled(Number(f[6]), dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    }
    SendMessageW(last, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    lastIsCombo = combo;
    comboText = f[1] == L"Combo" ? f[9] : std::wstring();
    if (combo) {
      SendMessageW(last, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - Scaled(6, dpi));
    }
    if (f[1] == L"GroupBox") groupBoxes.push_back(last);
    if (f[1] == L"Memo") {
      gMemo = last;
      SendMessageW(last, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
      SetWindowTextW(last, WithCrLf(f[9]).c_str());
    } else if (f[1] == L"Edit") {
      SetWindowTextW(last, f[9].c_str());
    }
  }
  // Group boxes lie under the controls they frame, the outer under the inner.
  for (auto it = groupBoxes.rbegin(); it != groupBoxes.rend(); ++it) {
    SetWindowPos(*it, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  HMENU bar = CreateMenu();
  HMENU popup = nullptr;
  UINT id = 5000;
  for (const auto& line : lines) {
    const auto f = Fields(line);
    if (f[0] == L"menu" && f.size() > 1) {
      popup = CreatePopupMenu();
      AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), f[1].c_str());
    } else if (f[0] == L"item" && f.size() > 2 && popup) {
      const std::wstring text = f[2].empty() ? f[1] : f[1] + L"\t" + f[2];
      AppendMenuW(popup, MF_STRING, id++, text.c_str());
    }
  }
  SetMenu(window, bar);

  RECT frame{0, 0, Scaled(Number(top[2]), dpi), Scaled(Number(top[3]), dpi)};
  AdjustWindowRectEx(&frame, kWindowStyle, TRUE, 0);
  SetWindowPos(window, nullptr, Number(top[4]), Number(top[5]), frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  for (const auto& [pixels, font] : fonts) DeleteObject(font);
  DeleteObject(gMemoBrush);
  return 0;
}
