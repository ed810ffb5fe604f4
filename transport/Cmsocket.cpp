#include "transport/Cmsocket.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

TcmSocket::TcmSocket(std::string name, EventLoop& loop) : TComponent(std::move(name)), loop_(loop) {}
TcmSocket::~TcmSocket() = default;
void TcmSocket::SetActive(bool) {}
void TcmSocket::SetBufferSize(int) {}
std::uint32_t TcmSocket::get_ip_data(const char*, int) { return 0; }
bool TcmSocket::SendTo(std::uint32_t, std::uint16_t, const char*, int) { return false; }
std::string IpToText(std::uint32_t ip) { return std::to_string(ip & 255) + '.' + std::to_string((ip >> 8) & 255) + '.' + std::to_string((ip >> 16) & 255) + '.' + std::to_string(ip >> 24); }

}  // namespace tovik
