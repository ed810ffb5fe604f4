// A module on the serial line that answers anything, in pieces, at any time: bytes arrive on the
// port between the collection ticks of a read-all chain (the command line's way: an answer lost to
// silence is asked again). The chain ends, once; each command is asked four times at most,
// every frame it sends is one command line, and no value it takes is longer than a collection.
//
// Input: records of a length byte, a delay byte (tens of ms before the bytes arrive) and the bytes.

#include <memory>
#include <string>

#include "discovery/SerialChannel.h"
#include "fuzz/FuzzSupport.h"
#include "platform/LoopTimer.h"
#include "platform/virtual/FakeSerialDevice.h"
#include "platform/virtual/VirtualLoop.h"
#include "protocol/ModuleSession.h"
#include "transport/ComPort.h"

namespace tovik {
namespace {

struct Outcomes : SessionEvents {
  int chainsDone = 0;
  std::size_t longestValue = 0;
  void ValueRead(Param, const ParamValue& v) override {
    longestValue = std::max(longestValue, v.text.size());
  }
  void ChainDone(Failure) override { ++chainsDone; }
};

}  // namespace
}  // namespace tovik

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace tovik;
  using fuzz::Require;
  fuzz::Input input(data, size);
  VirtualLoop loop;
  auto owned = std::make_unique<FakeSerialDevice>();
  FakeSerialDevice& device = *owned;
  TComPort port("ComPort", std::move(owned));
  port.SetPort("/dev/ttyS0");
  port.Open();
  SerialChannel channel(loop, port);
  LoopTimer tick(loop, 1000);
  TimedPause pauses(loop);
  Outcomes outcomes;
  ModuleSession session(channel, tick, pauses, outcomes);
  tick.OnTimer = [&] { session.Tick(); };
  channel.Attach(&session);
  session.ResendAfterSilence(2);
  session.ReadAll();

  for (int record = 0; record < 64 && !input.Empty() && outcomes.chainsDone == 0; ++record) {
    const std::size_t length = input.Byte();
    const int delayMs = input.Byte() * 10;
    const std::string bytes(input.Take(length));
    loop.AdvanceBy(delayMs);
    device.incoming += bytes;
  }
  // Thirteen commands, each asked at most four times, each waiting at most a late collection. A
  // module that stays silent is asked again after the silence too, so the chain always ends, once.
  for (int ms = 0; ms < 13 * 4 * 3000 && outcomes.chainsDone == 0; ms += 100) loop.AdvanceBy(100);
  Require(outcomes.chainsDone == 1, "the chain ends, once");
  Require(device.written.size() <= 13 * 4, "each command is asked four times at most");
  for (const auto& frame : device.written) {
    Require(frame.size() >= 2 && frame.compare(frame.size() - 2, 2, "\r\n") == 0 &&
                frame.find('\n') == frame.size() - 1,
            "every frame is one command line", frame);
  }
  Require(outcomes.longestValue <= 1024, "no value longer than a collection");
  return 0;
}
