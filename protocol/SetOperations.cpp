#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::But_ModelClick() {}
void TFrmMain::But_GATEWAYClick() {}
void TFrmMain::But_MASKClick() {}
void TFrmMain::But_IPClick() {}
void TFrmMain::But_DIPClick() {}
void TFrmMain::But_PortClick() {}
void TFrmMain::But_DPortClick() {}
void TFrmMain::But_SetMACClick() {}
void TFrmMain::But_SetUARTClick() {}
void TFrmMain::But_SetDCHPClick() {}
void TFrmMain::But_SetNameClick() {}
void TFrmMain::But_DefaultClick() {}

}  // namespace tovik
