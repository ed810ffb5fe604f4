#include <set>
#include <string>

#include "app/ParamControls.h"
#include "app/Umain.h"
#include "app/WindowSession.h"
#include "platform/Encoding.h"
#include "platform/Texts.h"
#include "protocol/StepTexts.h"

// Every reply from either channel goes to the window's module session; the session's events come
// back here and become what the operator sees: the fields filled, the result lines in MemoInfo, the
// boxes, and the next button of the write chain.

namespace tovik {

namespace {

// Result lines stand apart from the sent lines by ten leading blanks.
std::string ResultLine(const std::string& text) {
  return std::string(10, ' ') + text;
}

class WindowEvents : public SessionEvents {
 public:
  explicit WindowEvents(TFrmMain& form) : f(form) {}

  void Sent(Step step, SendPath path) override { f.LogInfo(Text(SentText(step, path))); }

  // Each control of the parameter shows its part of the value.
  void ValueRead(Param param, const ParamValue& value) override {
    const ParamRow& row = RowOf(param);
    for (const ControlRow& control : row.controls) {
      if (auto* box = ControlNamed<TComboBox>(f, control.control)) {
        ShowInBox(*box, control.part, value);
      } else if (auto* edit = ControlNamed<TEdit>(f, control.control)) {
        ShowInEdit(*edit, row, value);
      }
    }
  }

  void StepDone(Step step, bool ok) override {
    if (step.kind == Step::Kind::Query && step.param == Param::Version && ok) {
      f.LogInfo(ResultLine(Text(TextIdOf(RowOf(Param::Version), RowText::QueryOk))));
      f.LogInfo(Text("log.version", {{"version", f.LaVersion->Text()}}));
      f.MemoInfo->Add("");
      return;
    }
    // A confirmed factory default is followed by the read-back before its empty line.
    if (step.kind == Step::Kind::Default && ok) {
      f.LogInfo(ResultLine(Text(FactoryDefault().success)));
      return;
    }
    LogResult(ResultLine(Text(ResultText(step, ok))));
  }

  void GaveUp() override { Box(Failure::TooManyErrors); }
  void NoAnswer() override { Box(Failure::NoAnswer); }
  void ChannelDown() override { Box(Failure::ChannelDown); }

  void ChainNext(Param param) override {
    if (auto* set = ControlNamed<TButton>(f, RowOf(param).setButton)) set->Click();
  }

  // Once per module: the log says that someone else is talking to it; its answers to them were
  // not taken.
  void ForeignAnswer() override {
    const int selected = f.MyClass.SelectedModule;
    if (selected < 0 || selected >= TMYCLASS::kMaxModules) return;
    const auto at = static_cast<std::size_t>(selected);
    const std::string key =
        f.MyClass.ModuleMacs[at] + "@" + std::to_string(f.MyClass.ModuleIPs[at]);
    if (told_.insert(key).second) f.LogInfo(Text(ForeignAnswersText()));
  }

  void DefaultDone() override {
    f.But_Read->Click();
    f.MemoInfo->Add("");
  }

  // After the module's serial side changed, the PC's port must follow: the setup dialog comes back
  // until the port runs at the rate chosen for the module.
  void FollowBaudRate() override {
    f.LogInfo(ResultLine(Text("log.follow_baud")));
    if (f.ComPort->Connected()) f.ComPort->SetConnected(false);
    for (;;) {
      f.ComPort->ShowSetupDialog();
      if (f.Cmb_Baud->ItemIndex() + 1 == static_cast<int>(f.ComPort->BaudRate())) break;
      f.Application.MessageBox(Text("box.choose_baud_again"), Text("box.notice"), BoxButtons::Ok,
                               BoxIcon::Error);
    }
    if (!f.ComPort->Connected()) f.ComPort->SetConnected(true);
  }

  // The selected module now answers to the address just set: its record and its list line follow.
  void ModuleAddressChanged() override {
    const int selected = f.MyClass.SelectedModule;
    if (selected < 0 || selected >= TMYCLASS::kMaxModules) return;
    const std::string typed = f.Edt_MAC->Text();
    f.MyClass.ModuleMacs[static_cast<std::size_t>(selected)] = Utf8ToCp936(typed).value_or(typed);
    f.ListBoxIP->SetLine(selected, f.MyClass.ModuleLine(selected));
  }

 private:
  void Box(Failure failure) {
    f.Application.MessageBox(Text(FailureText(failure)), Text("box.notice"), BoxButtons::OkCancel);
  }

  // Each result line is followed by an empty line without a time stamp.
  void LogResult(const std::string& line) {
    f.LogInfo(line);
    f.MemoInfo->Add("");
  }

  static void ShowInBox(TComboBox& box, Part part, const ParamValue& value) {
    switch (part) {
      case Part::Whole:
        // A digit outside the box's list (or no digit at all) leaves the box without a choice, so
        // a value the program does not know is never shown as one it does.
        box.SetItemIndex(value.choice);
        break;
      case Part::Baud:
        box.SetText(value.text);
        break;
      case Part::DataBits:
        // The data bits are shown as the number the module sent; a byte that is no digit shows
        // nothing rather than a negative or two-digit count.
        if (value.dataBits >= 0 && value.dataBits <= 9) {
          box.SetText(std::to_string(value.dataBits));
        } else {
          box.SetItemIndex(-1);
        }
        break;
      case Part::StopBits:
        box.SetItemIndex(value.stopBits);
        break;
      case Part::Parity:
        box.SetItemIndex(value.parity);
        break;
    }
  }

  static void ShowInEdit(TEdit& edit, const ParamRow& row, const ParamValue& value) {
    if (Settable(row)) {
      edit.SetText(value.text);
      return;
    }
    // The box of a value that cannot be set (the version) is read-only for the operator; it is
    // enabled only while it takes the text.
    edit.SetEnabled(true);
    edit.SetText(value.text);
    edit.SetEnabled(false);
  }

  TFrmMain& f;
  std::set<std::string> told_;
};

}  // namespace

std::unique_ptr<SessionEvents> MakeWindowEvents(TFrmMain& form) {
  return std::make_unique<WindowEvents>(form);
}

void TFrmMain::InterpretReply(const std::string& text) {
  session_->Receive(text);
}

}  // namespace tovik
