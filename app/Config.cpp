#include "app/Umain.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TFrmMain::N10Click() {}
void TFrmMain::N11Click() {}
void TFrmMain::SaveConfig() {}
void TFrmMain::RestoreConfig() {}
std::string TMYCLASS::ReadConfigValue(const std::string&) const { return "0"; }
void TMYCLASS::WriteConfigValue(const std::string&, const std::string&) const {}

}  // namespace tovik
