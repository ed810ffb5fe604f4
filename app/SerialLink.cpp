#include <exception>

#include "app/Umain.h"

// Switching between UDP and a serial port. The module's answers on the serial line are collected
// by the core's serial channel, on TimerPortRes's tick.

namespace tovik {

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
    Application.MessageBox(Text("box.no_serial_port"), Text("box.notice"), BoxButtons::OkCancel);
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
    // Coming from serial mode the socket was closed by the earlier switch; "still UDP" must
    // hold, so it is opened again (an open socket is left as it is).
    udp_->Reopen();
    MemoInfo->Add(text);
    MemoInfo->Add(Text("log.still_udp"));
    Application.MessageBox(text, Text("box.notice"), BoxButtons::OkCancel);
    return;
  }

  MemoInfo->Add(Text("log.now_serial"));
  MemoInfo->Add(Text("box.cfg_pin_low"));
  Application.MessageBox(Text("box.cfg_pin_low"), Text("box.notice"), BoxButtons::OkCancel);
  udp_->Close();
}

// The serial port stays open: the next switch to serial closes it first.
void TFrmMain::TCPIP1Click() {
  MyClass.SerialMode = false;
  udp_->Reopen();
  But_UDPFind->SetEnabled(true);
  ListBoxIP->SetEnabled(true);
  MemoInfo->Add(Text("log.now_udp"));
}

void TFrmMain::TimerPortResTimer() {
  serialChannel_->Collect();
}

// The port is polled by TimerPortRes; its receive event has nothing to do.
void TFrmMain::ComPortRxChar(int) {}

}  // namespace tovik
