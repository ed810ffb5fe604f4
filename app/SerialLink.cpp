#include <exception>

#include "app/Umain.h"

// The serial channel: switching between UDP and a serial port, and collecting the module's answers
// by polling the port after each command.

namespace tovik {

namespace {

constexpr int kCollectIntervalMs = 300;

}  // namespace

void TFrmMain::N8Click() {
  SwitchToSerial();
}

void TFrmMain::SwitchToSerial() {
  // The setup dialog comes first, so that the operator can pick another port or rate even when the
  // serial channel is already in use; a port cannot be reconfigured while it is held open.
  try {
    ComPort->Close();
    ComPort->ShowSetupDialog();
  } catch (const std::exception&) {
    Application.MessageBox("计算机上不存在串口", "提示", BoxButtons::OkCancel);
    return;
  }

  MyClass.SerialMode = true;
  But_UDPFind->SetEnabled(false);
  ListBoxIP->SetEnabled(false);
  if (ComPort->Connected()) return;

  try {
    ComPort->Open();
  } catch (const std::exception&) {
    const std::string text = PortUnavailableText(ComPort->Port());
    try {
      ComPort->Close();
    } catch (const std::exception&) {
      // The port never opened; whatever the close says changes nothing.
    }
    MyClass.SerialMode = false;
    But_UDPFind->SetEnabled(true);
    ListBoxIP->SetEnabled(true);
    // Coming from serial mode the socket was closed by the earlier switch; "仍为UDP通讯方式" must
    // hold, so it is opened again (an open socket is left as it is).
    MySocket->SetActive(true);
    MemoInfo->Add(text);
    MemoInfo->Add("仍为UDP通讯方式");
    Application.MessageBox(text, "提示", BoxButtons::OkCancel);
    return;
  }

  MemoInfo->Add("现在切换到串口通讯方式");
  MemoInfo->Add("请把模块的CFG引脚电平拉低为0V");
  Application.MessageBox("请把模块的CFG引脚电平拉低为0V", "提示", BoxButtons::OkCancel);
  MySocket->SetActive(false);
}

// The serial port stays open: the next switch to serial closes it first.
void TFrmMain::TCPIP1Click() {
  MyClass.SerialMode = false;
  MySocket->SetActive(true);
  But_UDPFind->SetEnabled(true);
  ListBoxIP->SetEnabled(true);
  MemoInfo->Add("现在切换到 UDP 通讯方式");
}

// The answer is judged once it is complete (it ends with CR LF), several lines included: a part is
// looked at again every 20 ms for a while, so that a slow line's answer is not cut in two and its
// tail never taken for the next command's answer.
void TFrmMain::TimerPortResTimer() {
  constexpr int kPartPollMs = 20;
  constexpr int kPartWaitMs = 1200;
  TimerPortRes->SetEnabled(false);
  TimerPortRes->SetInterval(kCollectIntervalMs);
  MyClass.AckPending = false;
  switch (PortAnswer.Collect(*ComPort)) {
    case SerialAnswer::State::Complete:
      InterpretReply(PortAnswer.Take());
      break;
    case SerialAnswer::State::Part:
      if (PortPartWaitedMs < kPartWaitMs) {
        PortPartWaitedMs += kPartPollMs;
        TimerPortRes->SetInterval(kPartPollMs);
        TimerPortRes->SetEnabled(true);
      } else {
        PortAnswer.GiveUp();
      }
      break;
    case SerialAnswer::State::Nothing:
      break;
  }
}

// The port is polled by TimerPortRes; its receive event has nothing to do.
void TFrmMain::ComPortRxChar(int) {}

}  // namespace tovik
