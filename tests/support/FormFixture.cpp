#include "support/FormFixture.h"

#include "transport/SocketApi.h"

namespace tovik {

void FormFixture::SetUpBenchPc(FakeHost& host, FakeNetwork& net) {
  host.hostName = "bench-pc";
  host.names["bench-pc"] = {kPcIp};
  host.firstLan = kPcIp;
  host.adapters = {AdapterInfo{kPcInterface, kPcInterface, IpToText(kPcIp)}};
  host.interfaces[kPcIp] = kPcInterface;
  host.macs[kPcIp] = {0x02, 0x00, 0xc6, 0x12, 0x00, 0x01};
  net.AddLocalAddress(kPcIp);
}

void FormFixture::SetUp() {
  MyClass = TMYCLASS();
  SetUpBenchPc(host, net);
  SetHost(&host);
  SetSockets(&net);
  auto device = std::make_unique<FakeSerialDevice>();
  serial = device.get();
  form = CreateMainForm(app, std::move(device));
}

void FormFixture::TearDown() {
  form.reset();
  SetHost(nullptr);
  SetSockets(nullptr);
}

std::vector<std::string> FormFixture::Memo() const {
  return form->MemoInfo->Lines();
}

}  // namespace tovik
