#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::TimerReadTimer() {}
void TFrmMain::TimerOutTimer() {}
void TFrmMain::But_ReadClick() {}
void TFrmMain::But_OneKeyClick() {}
void TFrmMain::But_ModelCheckClick() {}
void TFrmMain::But_GATEWAYCheckClick() {}
void TFrmMain::But_MASKCheckClick() {}
void TFrmMain::But_IPCheckClick() {}
void TFrmMain::But_DIPCheckClick() {}
void TFrmMain::But_PortCheckClick() {}
void TFrmMain::But_DPortCheckClick() {}
void TFrmMain::But_UARTCheckClick() {}
void TFrmMain::But_MACCheckClick() {}
void TFrmMain::But_DCHPCheckClick() {}
void TFrmMain::But_NameCheckClick() {}
void TFrmMain::But_ReadVerClick() {}
void TFrmMain::LogInfo(const std::string&) {}

}  // namespace tovik
