/*
 * Open accepts only a name in existing and records its settings; Write logs each call and passes
 * it to onWrite; Read runs onRead first, so a model can fill incoming just in time.
 */
#include "platform/virtual/FakeSerialDevice.h"

#include <stdexcept>

namespace tovik {

void FakeSerialDevice::Open(const SerialSettings& settings) {
  if (!existing.count(settings.port)) throw std::runtime_error("no such port: " + settings.port);
  applied = settings;
  open_ = true;
  ++opens;
}

std::size_t FakeSerialDevice::Write(std::string_view bytes) {
  if (!open_) throw std::runtime_error("port not open");
  written.emplace_back(bytes);
  if (onWrite) onWrite(bytes);
  return bytes.size();
}

std::string FakeSerialDevice::Read(std::size_t max) {
  ++reads;
  if (onRead) onRead();
  // For example, incoming "abcdef" read with max 4 returns "abcd" and leaves "ef".
  std::string out = incoming.substr(0, max);
  incoming.erase(0, out.size());
  return out;
}

}  // namespace tovik
