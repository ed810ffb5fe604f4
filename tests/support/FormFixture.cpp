/*
 * Installs the bench PC's host and in-memory network as the platform's host and sockets. It builds
 * the main form on a fake serial device, and tears down in reverse order.
 */
#include "support/FormFixture.h"

#include "platform/SocketApi.h"

namespace tovik {

void FormFixture::SetUp() {
  SetUpBenchPc(host, net);
  SetHost(&host);
  SetSockets(&net);
  auto device = std::make_unique<FakeSerialDevice>();
  // Keep the raw pointer before the move; the form owns the device from here on.
  serial = device.get();
  form = CreateMainForm(app, std::move(device));
}

void FormFixture::TearDown() {
  // The form goes first, so the host and sockets stay installed for as long as it exists.
  form.reset();
  SetHost(nullptr);
  SetSockets(nullptr);
}

std::vector<std::string> FormFixture::Memo() const {
  return form->MemoInfo->Lines();
}

}  // namespace tovik
