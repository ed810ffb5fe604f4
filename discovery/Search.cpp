#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::But_UDPFindClick() {}
void TFrmMain::MySocketReceive(TcmSocket*, int, std::uint16_t, std::uint32_t, const char*, int) {}
void TFrmMain::ListBoxIPClick() {}

}  // namespace tovik
