#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::ApplyLayout() {}

}  // namespace tovik
