#include "protocol/Mylib.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

void TMYCLASS::ClearModules() {}
std::string TMYCLASS::AddModule(std::uint32_t, std::uint16_t, const std::string&, const std::function<void(const std::string&)>&) { return {}; }
void TMYCLASS::ClearSeenReplies() {}
bool TMYCLASS::CheckSeenReply(const std::string&) const { return false; }
void TMYCLASS::RecordSeenReply(const std::string&) {}
std::string TMYCLASS::ModuleLine(int) const { return {}; }

}  // namespace tovik
