#include "transport/ComPort.h"

// Placeholder bodies: the behaviour of these handlers is being built.

namespace tovik {

int BaudRateValue(TBaudRate) { return 0; }
TBaudRate BaudRateOf(int) { return brCustom; }
TComPort::TComPort(std::string name, Dialogs& dialogs, std::unique_ptr<SerialDevice> device) : TComponent(std::move(name)), dialogs_(dialogs), device_(std::move(device)) {}
TComPort::~TComPort() = default;
void TComPort::Open() {}
void TComPort::Close() {}
bool TComPort::Connected() const { return false; }
void TComPort::SetConnected(bool) {}
TBaudRate TComPort::BaudRate() const { return br115200; }
void TComPort::SetBaudRate(TBaudRate) {}
int TComPort::WriteStr(const std::string&) { return 0; }
int TComPort::ReadStr(std::string&, int) { return 0; }
void TComPort::ShowSetupDialog() {}

}  // namespace tovik
