#include "transport/ComPort.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "platform/Texts.h"

namespace tovik {

namespace {

// Rates in ordinal order; brCustom has none.
constexpr std::array<int, br460800 + 1> kRates = {0,     110,    300,    600,    1200,  2400,
                                                  4800,  9600,   14400,  19200,  38400, 56000,
                                                  57600, 115200, 128000, 256000, 460800};

}  // namespace

int BaudRateValue(TBaudRate rate) {
  const int ordinal = static_cast<int>(rate);
  if (ordinal < 0 || ordinal >= static_cast<int>(kRates.size())) return 0;
  return kRates[static_cast<std::size_t>(ordinal)];
}

TBaudRate BaudRateOf(int value) {
  for (std::size_t i = 1; i < kRates.size(); ++i) {
    if (kRates[i] == value) return static_cast<TBaudRate>(i);
  }
  return brCustom;
}

TComPort::TComPort(std::string name, std::unique_ptr<SerialDevice> device)
    : TComponent(std::move(name)), device_(std::move(device)) {}

TComPort::~TComPort() {
  // A device that fails to close at exit has nothing left to tell anyone.
  try {
    Close();
  } catch (const std::exception&) {
  }
}

void TComPort::Open() {
  if (device_->IsOpen()) return;
  device_->Open(settings_);
}

void TComPort::Close() {
  if (device_->IsOpen()) device_->Close();
}

bool TComPort::Connected() const {
  return device_->IsOpen();
}

void TComPort::SetConnected(bool connected) {
  if (connected) {
    Open();
  } else {
    Close();
  }
}

TBaudRate TComPort::BaudRate() const {
  return BaudRateOf(settings_.baudRate);
}

void TComPort::SetBaudRate(TBaudRate rate) {
  const int value = BaudRateValue(rate);
  if (value == 0) return;  // brCustom names no rate: the port keeps its own
  settings_.baudRate = value;
  if (device_->IsOpen()) device_->Apply(settings_);
}

int TComPort::WriteStr(const std::string& text) {
  if (!device_->IsOpen())
    throw std::runtime_error(Text("serial.port_not_open", {{"port", settings_.port}}));
  return static_cast<int>(device_->Write(text));
}

int TComPort::ReadStr(std::string& text, int count) {
  // A closed port has received nothing; polling it is not an error.
  text.clear();
  if (count <= 0 || !device_->IsOpen()) return 0;
  text = device_->Read(static_cast<std::size_t>(count));
  return static_cast<int>(text.size());
}

bool TComPort::DeviceGone() const {
  return device_->IsOpen() && device_->Gone();
}

std::vector<std::string> TComPort::AvailablePorts() const {
  return device_->AvailablePorts();
}

SerialSettings TComPort::SetupProposal(const std::vector<std::string>& ports) {
  // Until a port is chosen, the port is the system's first where its initial name means nothing
  // there: a cancelled dialog opens the port with its previous settings, and that is this one.
  if (!portChosen_) {
    if (std::string first = device_->FirstPort(); !first.empty()) settings_.port = first;
  }
  SerialSettings proposal = settings_;
  // The initial name "COM1" names no device here: until a port has been chosen the proposal is one
  // that exists. After that it is the last one, listed or typed.
  if (!portChosen_ && !ports.empty() &&
      std::find(ports.begin(), ports.end(), proposal.port) == ports.end()) {
    proposal.port = ports.front();
  }
  return proposal;
}

void TComPort::ApplySettings(const SerialSettings& chosen) {
  const bool reopen = device_->IsOpen() && chosen.port != settings_.port;
  settings_ = chosen;
  portChosen_ = true;
  if (!device_->IsOpen()) return;
  if (reopen) {
    // Another port was chosen while open: the open one is let go and the new one taken.
    device_->Close();
    device_->Open(settings_);
  } else {
    device_->Apply(settings_);
  }
}

std::optional<std::string> ReadAnswer(TComPort& port) {
  constexpr int kReadLimit = 1024;
  std::string text;
  port.ReadStr(text, kReadLimit);
  if (text.empty()) return std::nullopt;
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

void SerialAnswer::Add(std::string text) {
  if (skipToLineEnd_) {
    const auto end = text.find('\n');
    if (end == std::string::npos) return;
    text.erase(0, end + 1);
    skipToLineEnd_ = false;
  }
  held_ += text;
}

SerialAnswer::State SerialAnswer::Collect(TComPort& port) {
  if (auto text = ReadAnswer(port)) Add(std::move(*text));
  if (held_.empty()) return State::Nothing;
  const bool complete = held_.size() >= 2 && held_.compare(held_.size() - 2, 2, "\r\n") == 0;
  return complete ? State::Complete : State::Part;
}

std::string SerialAnswer::Take() {
  return std::exchange(held_, {});
}

void SerialAnswer::Discard(TComPort& port) {
  if (auto text = ReadAnswer(port)) Add(std::move(*text));
  GiveUp();
}

void SerialAnswer::GiveUp() {
  if (!held_.empty() && held_.back() != '\n') skipToLineEnd_ = true;
  held_.clear();
}

std::string PortUnavailableText(const std::string& port) {
  return Text("serial.port_unavailable", {{"port", port}});
}

}  // namespace tovik
