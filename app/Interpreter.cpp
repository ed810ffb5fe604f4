#include <set>
#include <string>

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

// The controls of one parameter.
struct ParamControls {
  Param param;
  TEdit* TFrmMain::*edit;
  TComboBox* TFrmMain::*box;
  TButton* TFrmMain::*set;
};

const ParamControls kControls[] = {
    {Param::Model, nullptr, &TFrmMain::Cmb_Model, &TFrmMain::But_Model},
    {Param::Gateway, &TFrmMain::Edt_GATEWAY, nullptr, &TFrmMain::But_GATEWAY},
    {Param::Mask, &TFrmMain::Edt_MASK, nullptr, &TFrmMain::But_MASK},
    {Param::IP, &TFrmMain::Edt_IP, nullptr, &TFrmMain::But_IP},
    {Param::DIP, &TFrmMain::Edt_DIP, nullptr, &TFrmMain::But_DIP},
    {Param::Port, &TFrmMain::Edt_Port, nullptr, &TFrmMain::But_Port},
    {Param::DPort, &TFrmMain::Edt_DPort, nullptr, &TFrmMain::But_DPort},
    {Param::DHCP, nullptr, &TFrmMain::DCHP_Model, &TFrmMain::But_SetDCHP},
    {Param::Name, &TFrmMain::Edt_Name, nullptr, &TFrmMain::But_SetName},
    {Param::UART, nullptr, &TFrmMain::Cmb_Baud, &TFrmMain::But_SetUART},
    {Param::MAC, &TFrmMain::Edt_MAC, nullptr, &TFrmMain::But_SetMAC},
    {Param::Version, &TFrmMain::LaVersion, nullptr, nullptr},
};

// Result lines stand apart from the sent lines by ten leading blanks.
std::string ResultLine(const std::string& text) {
  return std::string(10, ' ') + text;
}

const ParamControls& ControlsOf(Param param) {
  return kControls[static_cast<std::size_t>(param)];
}

class WindowEvents : public SessionEvents {
 public:
  explicit WindowEvents(TFrmMain& form) : f(form) {}

  void Sent(Step step, SendPath path) override { f.LogInfo(Text(SentText(step, path))); }

  void ValueRead(Param param, const ParamValue& value) override {
    const ParamControls& c = ControlsOf(param);
    switch (param) {
      case Param::UART:
        ShowUart(value);
        break;
      case Param::Version:
        // The version box is read-only for the operator; it is enabled only while it takes the
        // text.
        f.LaVersion->SetEnabled(true);
        f.LaVersion->SetText(value.text);
        f.LaVersion->SetEnabled(false);
        break;
      default:
        // A digit outside the box's list (or no digit at all) leaves the box without a choice, so a
        // value the program does not know is never shown as one it does.
        if (c.box) {
          (f.*c.box)->SetItemIndex(value.choice);
        } else {
          (f.*c.edit)->SetText(value.text);
        }
        break;
    }
  }

  void StepDone(Step step, bool ok) override {
    if (step.kind == Step::Kind::Query && step.param == Param::Version && ok) {
      f.LogInfo(ResultLine(Text(RowOf(Param::Version).querySuccess)));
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

  void ChainNext(Param param) override { (f.*ControlsOf(param).set)->Click(); }

  // Once per module: the log says that someone else is talking to it; its answers to them were
  // not taken.
  void ForeignAnswer() override {
    const int selected = MyClass.SelectedModule;
    if (selected < 0 || selected >= TMYCLASS::kMaxModules) return;
    const auto at = static_cast<std::size_t>(selected);
    const std::string key = MyClass.ModuleMacs[at] + "@" + std::to_string(MyClass.ModuleIPs[at]);
    if (told_.insert(key).second) f.LogInfo(ForeignAnswersText());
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
    const int selected = MyClass.SelectedModule;
    if (selected < 0 || selected >= TMYCLASS::kMaxModules) return;
    const std::string typed = f.Edt_MAC->Text();
    MyClass.ModuleMacs[static_cast<std::size_t>(selected)] = Utf8ToCp936(typed).value_or(typed);
    f.ListBoxIP->SetLine(selected, MyClass.ModuleLine(selected));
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

  void ShowUart(const ParamValue& value) {
    f.Cmb_Baud->SetText(value.text);
    // The data bits are shown as the number the module sent; a byte that is no digit shows nothing
    // rather than a negative or two-digit count.
    if (value.dataBits >= 0 && value.dataBits <= 9) {
      f.Cmb_DataBit->SetText(std::to_string(value.dataBits));
    } else {
      f.Cmb_DataBit->SetItemIndex(-1);
    }
    f.Cmb_StopBit->SetItemIndex(value.stopBits);
    f.Cmb_Parity->SetItemIndex(value.parity);
  }

  TFrmMain& f;
  std::set<std::string> told_;
};

// The core's UDP channel or its serial channel, whichever the window is switched to; frames carry
// the address of the module chosen in the list.
class WindowChannel : public SessionChannel {
 public:
  explicit WindowChannel(TFrmMain& form) : f(form) {}
  bool Serial() const override { return MyClass.SerialMode; }
  bool Open() const override { return f.Udp().Active(); }
  std::string ModuleAddress(Use use) const override {
    switch (use) {
      case Use::Query:
        // Without a selected module there is no table entry to address; GetSelectedMac then gives
        // an empty address instead of indexing the tables with -1.
        return MyClass.GetSelectedMac();
      case Use::Set:
        // The selected entry, read afresh; with nothing selected (serial channel) the last one
        // kept, which the serial frame does not use anyway.
        return MyClass.SelectedModule >= 0 ? MyClass.GetSelectedMac() : MyClass.SelectedMac;
      case Use::Default:
        // The factory default goes to the module last chosen, without reading the table afresh.
        return MyClass.SelectedMac;
    }
    return {};
  }
  std::string LocalMac() const override { return MyClass.LocalMac; }
  void Send(const std::string& frame) override { SendFrame(f, frame); }
  void TakeWaiting() override {
    if (!MyClass.SerialMode) {
      f.Udp().TakeQueued();
    } else {
      f.SerialLine().TakeWaiting();
    }
  }
  void SetSent(Param param, const std::string& argument) override {
    f.NoteModuleMove(param, argument, false);
  }
  void SetTaken(Param param, const std::string& argument) override {
    f.NoteModuleMove(param, argument, true);
  }
  void CollectAnswer(bool late) override { f.SerialLine().CollectAnswer(late); }

 private:
  TFrmMain& f;
};

}  // namespace

std::unique_ptr<SessionChannel> MakeWindowChannel(TFrmMain& form) {
  return std::make_unique<WindowChannel>(form);
}

std::unique_ptr<SessionEvents> MakeWindowEvents(TFrmMain& form) {
  return std::make_unique<WindowEvents>(form);
}

void SendFrame(TFrmMain& form, const std::string& frame) {
  if (MyClass.SerialMode) {
    form.SerialLine().Send(frame);
  } else {
    form.Udp().Broadcast(frame);
  }
}

void TFrmMain::InterpretReply(const std::string& text) {
  session_->Receive(text);
}

}  // namespace tovik
