// Writes tovik.exe's window tree as its view makes it from the form's models (TFrmMain built as the
// tests build it, on the in-memory platform, in Chinese): the client area, the visible menu, and
// every control with its kind, designed place, font, visibility, text and a list's entries.
// SameControlsWindow.cpp makes the same native controls from it: the yardstick of tovik.exe's
// start. One line per thing, fields split by tabs; a tab, line break or backslash is escaped.
//
// Usage: tovik-tree-dump OUT

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Umain.h"
#include "app/ViewPolicy.h"
#include "platform/Application.h"
#include "platform/HostFacts.h"
#include "platform/Texts.h"
#include "platform/virtual/BenchPc.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/RecordingDialogs.h"
#include "platform/virtual/VirtualLoop.h"
#include "transport/SocketApi.h"

using namespace tovik;

namespace {

// The pixel height of the window's 8-point font at 96 dpi, as the view draws it.
constexpr int kDesignFontPixels = 11;

// Backslash is doubled so that the reader's unescaping can tell it from the two-character escapes;
// the reader turns "\t", "\n" and "\r" back into tab, line feed and return, and any other escaped
// character into itself, so "a\tb" with a real tab goes out as a, backslash, t, b and comes back
// unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Fields are joined by tabs and every line ends with '\n'; the reader keeps only text that is
// followed by a line feed, so a record without its final newline would be lost.
void Line(std::FILE* out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::fprintf(out, "%s%s", i ? "\t" : "", fields[i].c_str());
  }
  std::fputc('\n', out);
}

// A control of none of these classes gets null and is left out of the dump. Only the baud-rate
// combo box is written as ComboList, a drop-down list that cannot be typed into; every other combo
// box is written as Combo.
const char* KindOf(const TControl& control, const TFrmMain& form) {
  if (dynamic_cast<const TGroupBox*>(&control)) return "GroupBox";
  if (dynamic_cast<const TLabel*>(&control)) return "Label";
  if (dynamic_cast<const TButton*>(&control)) return "Button";
  if (dynamic_cast<const TEdit*>(&control)) return "Edit";
  if (dynamic_cast<const TComboBox*>(&control)) {
    return &control == form.Cmb_ComBaud ? "ComboList" : "Combo";
  }
  if (dynamic_cast<const TListBox*>(&control)) return "List";
  if (dynamic_cast<const TMemo*>(&control)) return "Memo";
  return nullptr;
}

// A list box's text is empty because its entries go on their own entry lines. Classes other than
// edit, combo box and memo give their caption.
std::string TextOf(const TControl& control) {
  if (auto* edit = dynamic_cast<const TEdit*>(&control)) return edit->Text();
  if (auto* combo = dynamic_cast<const TComboBox*>(&control)) return combo->Text();
  if (auto* memo = dynamic_cast<const TMemo*>(&control)) return memo->Text();
  if (dynamic_cast<const TListBox*>(&control)) return {};
  return control.Caption();
}

void Write(std::FILE* out, const TFrmMain& form) {
  Line(out, {"window", Escaped(form.Caption), std::to_string(TFrmMain::kClientWidth),
             std::to_string(TFrmMain::kClientHeight), std::to_string(form.Left),
             std::to_string(form.Top)});
  // Only visible menu items whose parent is the main menu become menu lines. Each one is followed
  // by its own visible children in component order, so the reader adds every item to the popup
  // that was opened last.
  for (const auto& component : form.Components()) {
    auto* top = dynamic_cast<const TMenuItem*>(component.get());
    if (!top || top->Parent() != form.MainMenu1 || !top->Visible()) continue;
    Line(out, {"menu", Escaped(top->Caption())});
    for (const auto& child : form.Components()) {
      auto* item = dynamic_cast<const TMenuItem*>(child.get());
      if (!item || item->Parent() != top || !item->Visible()) continue;
      Line(out, {"item", Escaped(item->Caption()), Escaped(item->ShortCut())});
    }
  }
  for (const auto& component : form.Components()) {
    auto* control = dynamic_cast<const TControl*>(component.get());
    if (!control || dynamic_cast<const TMenuItem*>(control) || control == form.MainMenu1) continue;
    const char* kind = KindOf(*control, form);
    if (!kind) continue;
    int left = 0, top = 0;
    bool visible = control->Visible();
    // The place in the client area is the sum of the bounds up the parent chain, so a label at
    // (8,16) inside a group box at (10,20) is written at (18,36). A control counts as visible only
    // if it and every ancestor are visible.
    for (const TControl* c = control; c; c = c->Parent()) {
      left += c->GetBounds().left;
      top += c->GetBounds().top;
      if (c != control && !c->Visible()) visible = false;
    }
    // A font height of zero means the form's own font, written as 11 pixels.
    const int font =
        control->FontHeight() == 0 ? kDesignFontPixels : OwnFontPixels(control->FontHeight());
    // The field order must match what the reader takes as f[1] to f[9]: kind, left, top, width,
    // height, font pixels, visible, enabled and text.
    Line(out, {"control", kind, std::to_string(left), std::to_string(top),
               std::to_string(control->GetBounds().width),
               std::to_string(control->GetBounds().height), std::to_string(font),
               visible ? "1" : "0", control->Enabled() ? "1" : "0", Escaped(TextOf(*control))});
    // The entry lines and the select line come straight after their control, because the reader
    // adds them to the control it made last.
    const std::vector<std::string>* items = nullptr;
    int index = -1;
    if (auto* combo = dynamic_cast<const TComboBox*>(control)) {
      items = &combo->Items();
      index = combo->ItemIndex();
    } else if (auto* list = dynamic_cast<const TListBox*>(control)) {
      items = &list->Items();
      index = list->ItemIndex();
    }
    if (!items) continue;
    for (const auto& entry : *items) Line(out, {"entry", Escaped(entry)});
    Line(out, {"select", std::to_string(index)});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tovik-tree-dump OUT\n");
    return 2;
  }
  SetLanguage(Language::Chinese);
  VirtualLoop loop;
  RecordingDialogs dialogs;
  TApplication app{loop, dialogs};
  FakeHost host;
  FakeNetwork net{loop};
  SetUpBenchPc(host, net);
  SetHost(&host);
  SetSockets(&net);
  std::unique_ptr<TFrmMain> form = CreateMainForm(app, std::make_unique<FakeSerialDevice>());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  Write(out, *form);
  // The file is closed before the exit status is chosen, so a write that fails on close still
  // returns 2.
  const bool written = std::fclose(out) == 0;
  form.reset();
  SetHost(nullptr);
  SetSockets(nullptr);
  return written ? 0 : 2;
}
