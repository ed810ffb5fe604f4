#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::InterpretReply(const std::string&) {}

}  // namespace tovik
