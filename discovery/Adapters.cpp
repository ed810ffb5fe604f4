#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::FormShow() {}
void TFrmMain::ListAdapters() {}
void TFrmMain::CmbAdaptersClick() {}

}  // namespace tovik
