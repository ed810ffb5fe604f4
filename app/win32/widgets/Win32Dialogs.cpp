/*
 * Shows message boxes and a serial-port setup dialog whose template is assembled word by word in
 * memory rather than loaded from resources. SerialSetup gives a SetupState holding a copy of the
 * settings to DialogBoxIndirectParamW, and SetupProc keeps its address in the dialog's user slot.
 * InitSetup fills the six combo boxes from that state, and only OK runs StoreSetup to read them
 * back into the copy. Each combo item carries the value it stands for as item data, so labels can
 * be translated without changing what is stored. When the constructor found a log path in the
 * environment, both calls write a line there instead of showing anything.
 */
#include "app/win32/widgets/Win32Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/win32/widgets/WideText.h"
#include "app/win32/widgets/WinApi.h"
#include "platform/Texts.h"

namespace tovik {

namespace {

// Stop and Error share the hand icon, and None adds no icon bits, so the box shows no icon.
UINT IconStyle(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Stop:
    case BoxIcon::Error:
      return MB_ICONHAND;
    case BoxIcon::Warning:
      return MB_ICONWARNING;
    case BoxIcon::Information:
      return MB_ICONINFORMATION;
    case BoxIcon::None:
      break;
  }
  return 0;
}

// Every rate of the window's baud box, so the port can run at any rate a module is set to.
const int kBaudRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,   14400,
                          19200, 38400, 56000, 57600, 115200, 128000, 256000, 460800};

// One choice of a fixed list: its label and the value it stands for.
struct Choice {
  std::wstring label;
  int value;
};

// Consecutive item ids starting at 100, one per combo box; InitSetup and StoreSetup find each box
// again through GetDlgItem with these ids.
enum ControlId : WORD {
  kPortBox = 100,
  kBaudBox,
  kDataBitsBox,
  kStopBitsBox,
  kParityBox,
  kFlowBox,
};

// A dialog template in memory (DLGTEMPLATE and its items), in dialog units.
class DialogTemplate {
 public:
  // The header words come in the order DLGTEMPLATE requires: style, extended style, item count, x,
  // y, cx, cy, menu, class, title. DS_SHELLFONT makes the point size and face name follow. `items`
  // must equal the number of Add calls. x and y stay 0 because DS_CENTER places the box.
  DialogTemplate(const std::wstring& title, short width, short height, int items) {
    Append(DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Append(0);  // extended style
    words_.push_back(static_cast<WORD>(items));
    words_.insert(words_.end(), {0, 0, static_cast<WORD>(width), static_cast<WORD>(height)});
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    AppendText(title);
    words_.push_back(8);  // point size of the dialog's font
    AppendText(L"MS Shell Dlg");
  }

  // `atom` is the predefined class: 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box.
  void Add(WORD atom, const std::wstring& text, DWORD style, short x, short y, short cx, short cy,
           WORD id) {
    if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD boundary
    Append(style | WS_CHILD | WS_VISIBLE);
    Append(0);
    words_.insert(words_.end(), {static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(cx),
                                 static_cast<WORD>(cy), id});
    // 0xFFFF followed by a word names a predefined class by its ordinal instead of by a class-name
    // string.
    words_.insert(words_.end(), {0xFFFF, atom});
    AppendText(text);
    words_.push_back(0);  // no creation data
  }

  // The pointer is valid only while this object lives and no further Add reallocates the words.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  // The low word goes first, matching a DWORD's little-endian layout in the template.
  void Append(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
  }
  void AppendText(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
  }
  // The words of a DLGTEMPLATE are read in place, so the buffer starts DWORD-aligned.
  std::vector<WORD> words_;
};

// Looks up the translated text by its id and widens it for the API.
std::wstring T(const char* id) {
  return Wide(Text(id));
}

// The dialog edits this copy, so a cancelled dialog leaves the caller's settings as they were.
struct SetupState {
  SerialSettings settings;
  std::vector<std::string> ports;
};

// A choice is selected only when its value equals `current`; with no match the box has no
// selection, and ChosenValue later reads -1.
void FillChoices(HWND box, const std::vector<Choice>& choices, int current) {
  for (const auto& choice : choices) {
    const auto index =
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.label.c_str()));
    SendMessageW(box, CB_SETITEMDATA, index, choice.value);
    if (choice.value == current) SendMessageW(box, CB_SETCURSEL, index, 0);
  }
}

int ChosenValue(HWND dialog, int id) {
  HWND box = GetDlgItem(dialog, id);
  const auto index = SendMessageW(box, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(SendMessageW(box, CB_GETITEMDATA, index, 0));
}

// One extra character for the terminator; the string is then cut to the count actually copied.
std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Only spaces and tabs are stripped: " COM3\t" gives "COM3", and a text of blanks alone gives an
// empty string.
std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The port box is editable, so the saved port is set as its text even when the list of ports does
// not contain it.
void InitSetup(HWND dialog, const SetupState& state) {
  const SerialSettings& s = state.settings;
  HWND port = GetDlgItem(dialog, kPortBox);
  for (const auto& name : state.ports) {
    const std::wstring wide = Wide(name);
    SendMessageW(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  SetWindowTextW(port, Wide(s.port).c_str());

  std::vector<Choice> bauds;
  for (int rate : kBaudRates) bauds.push_back({std::to_wstring(rate), rate});
  // A saved rate outside the table is appended after 460800 as a seventeenth item, so it can still
  // be selected and kept.
  if (std::find(std::begin(kBaudRates), std::end(kBaudRates), s.baudRate) == std::end(kBaudRates)) {
    bauds.push_back({std::to_wstring(s.baudRate), s.baudRate});
  }
  FillChoices(GetDlgItem(dialog, kBaudBox), bauds, s.baudRate);
  FillChoices(GetDlgItem(dialog, kDataBitsBox), {{L"5", 5}, {L"6", 6}, {L"7", 7}, {L"8", 8}},
              s.dataBits);
  FillChoices(GetDlgItem(dialog, kStopBitsBox),
              {{L"1", static_cast<int>(StopBits::One)},
               {L"1.5", static_cast<int>(StopBits::OnePointFive)},
               {L"2", static_cast<int>(StopBits::Two)}},
              static_cast<int>(s.stopBits));
  FillChoices(GetDlgItem(dialog, kParityBox),
              {{T("serial.dialog.none"), static_cast<int>(Parity::None)},
               {T("serial.dialog.odd"), static_cast<int>(Parity::Odd)},
               {T("serial.dialog.even"), static_cast<int>(Parity::Even)},
               {T("serial.dialog.mark"), static_cast<int>(Parity::Mark)},
               {T("serial.dialog.space"), static_cast<int>(Parity::Space)}},
              static_cast<int>(s.parity));
  FillChoices(GetDlgItem(dialog, kFlowBox),
              {{T("serial.dialog.none"), static_cast<int>(FlowControl::None)},
               {T("serial.dialog.hardware"), static_cast<int>(FlowControl::Hardware)},
               {T("serial.dialog.software"), static_cast<int>(FlowControl::Software)}},
              static_cast<int>(s.flowControl));
}

// Every field is overwritten from the boxes; a box with no selection stores -1 through
// ChosenValue.
void StoreSetup(HWND dialog, SerialSettings& s) {
  s.port = Trimmed(Narrow(TextOf(GetDlgItem(dialog, kPortBox))));
  s.baudRate = ChosenValue(dialog, kBaudBox);
  s.dataBits = ChosenValue(dialog, kDataBitsBox);
  s.stopBits = static_cast<StopBits>(ChosenValue(dialog, kStopBitsBox));
  s.parity = static_cast<Parity>(ChosenValue(dialog, kParityBox));
  s.flowControl = static_cast<FlowControl>(ChosenValue(dialog, kFlowBox));
}

// The state pointer arrives only with WM_INITDIALOG, so it is kept in DWLP_USER for the later
// WM_COMMAND. Returning FALSE leaves all other messages to the default dialog handling.
INT_PTR CALLBACK SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      InitSetup(dialog, *reinterpret_cast<SetupState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // Only OK reads the boxes back; Cancel and the close box end the dialog without storing
      // anything.
      if (LOWORD(wParam) == IDOK) {
        StoreSetup(dialog,
                   reinterpret_cast<SetupState*>(GetWindowLongPtrW(dialog, DWLP_USER))->settings);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

DialogTemplate SetupTemplate() {
  const std::pair<const char*, ControlId> rows[] = {
      {"serial.dialog.port", kPortBox},          {"serial.dialog.baud", kBaudBox},
      {"serial.dialog.data_bits", kDataBitsBox}, {"serial.dialog.stop_bits", kStopBitsBox},
      {"serial.dialog.parity", kParityBox},      {"serial.dialog.flow", kFlowBox}};
  // With these numbers the dialog is 8 + 6 * 17 + 26 = 136 units high. Its 14 items are six
  // labels, six combo boxes and two buttons.
  constexpr short kWidth = 186, kRow = 17, kTop = 8;
  const short height = kTop + 6 * kRow + 26;
  DialogTemplate dialog(T("serial.dialog.title"), kWidth, height, 2 * 6 + 2);
  short y = kTop;
  for (const auto& [label, id] : rows) {
    // Labels sit 2 units lower so they line up with the combo text. They all share the id 0xFFFF
    // and are never looked up.
    dialog.Add(0x82, T(label), SS_LEFT, 8, static_cast<short>(y + 2), 64, 10, 0xFFFF);
    // The port's box takes typed names too: adapters the system does not list, \\.\COM10.
    const DWORD kind = id == kPortBox ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
    // The height of 120 is the height of the dropped-down list; the box's field itself stays one
    // line high.
    dialog.Add(0x85, L"", kind | WS_VSCROLL | WS_TABSTOP, 76, y, 102, 120, id);
    y += kRow;
  }
  // Buttons start at 136 - 20 = 116. OK sits at x = 186 - 108 - 2 = 76 and Cancel at 132, each 50
  // units wide.
  const short buttons = height - 20;
  dialog.Add(0x80, T("dialog.ok"), BS_DEFPUSHBUTTON | WS_TABSTOP, kWidth - 2 * 54 - 2, buttons, 50,
             14, IDOK);
  dialog.Add(0x80, T("dialog.cancel"), BS_PUSHBUTTON | WS_TABSTOP, kWidth - 54, buttons, 50, 14,
             IDCANCEL);
  return dialog;
}

}  // namespace

// A log path is read once here; when it is set, MessageBox and SerialSetup never show a window.
Win32Dialogs::Win32Dialogs() {
  if (const wchar_t* path = _wgetenv(L"TOVIK_DIALOG_LOG")) logPath_ = path;
}

// Falls back to the active window when no owner was set or the owner window no longer exists.
HWND Win32Dialogs::Owner() const {
  return owner_ && IsWindow(owner_) ? owner_ : GetActiveWindow();
}

// Only "\n" is escaped, so each call stays one line. The file is opened in binary append mode on
// each call, so no "\r" is added. When it cannot be opened, the line is dropped silently.
void Win32Dialogs::AppendToLog(const std::string& caption, const std::string& text) const {
  std::string line = caption + '\t' + text;
  std::string escaped;
  for (char c : line) {
    if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  escaped += '\n';
  if (FILE* log = _wfopen(logPath_.c_str(), L"ab")) {
    std::fwrite(escaped.data(), 1, escaped.size(), log);
    std::fclose(log);
  }
}

// Any answer other than IDOK maps to Cancel, including closing an OK/Cancel box with its close
// button.
BoxAnswer Win32Dialogs::MessageBox(const MessageBoxRequest& request) {
  if (!logPath_.empty()) {
    AppendToLog(request.caption, request.text);
    return BoxAnswer::Ok;
  }
  const UINT buttons = request.buttons == BoxButtons::OkCancel ? MB_OKCANCEL : MB_OK;
  // Owned by the window, so the box is modal to it and stays above it.
  const int answer = MessageBoxW(Owner(), WithCrLf(request.text).c_str(),
                                 Wide(request.caption).c_str(), buttons | IconStyle(request.icon));
  return answer == IDOK ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

// The caller's settings are replaced only on OK. Cancel, or a failed DialogBoxIndirectParamW call,
// returns false and leaves them untouched.
bool Win32Dialogs::SerialSetup(SerialSettings& settings, const std::vector<std::string>& ports) {
  if (!logPath_.empty()) {
    AppendToLog("<serial setup>", settings.port);
    return true;
  }
  SetupState state{settings, ports};
  const DialogTemplate dialog = SetupTemplate();
  const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), Owner(),
                                                 SetupProc, reinterpret_cast<LPARAM>(&state));
  if (answer != IDOK) return false;
  settings = state.settings;
  return true;
}

}  // namespace tovik
