#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::N8Click() {}
void TFrmMain::TCPIP1Click() {}
void TFrmMain::SwitchToSerial() {}
void TFrmMain::TimerPortResTimer() {}
void TFrmMain::ComPortRxChar(int) {}

}  // namespace tovik
