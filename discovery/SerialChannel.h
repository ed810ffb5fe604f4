#pragma once
// The serial channel of one module on a serial port: frames are the bare command lines, and the
// answer is collected after the collection interval and fed to the one session once it is complete;
// a part waits for the rest within the command's time.

#include <memory>
#include <optional>

#include "platform/LoopTimer.h"
#include "protocol/ModuleSession.h"
#include "transport/ComPort.h"

namespace tovik {

class SerialChannel : public SessionChannel {
 public:
  static constexpr int kCollectIntervalMs = 300;
  static constexpr int kLateCollectIntervalMs = 1800;
  // A part of an answer is looked at again this often, for at most this long.
  static constexpr int kPartPollMs = 20;
  static constexpr int kPartWaitMs = 1200;

  // A channel collecting on a timer of its own.
  SerialChannel(EventLoop& loop, TComPort& port);
  // A channel collecting on its owner's timer (the window's TimerPortRes, a component the window
  // owns and names): the owner's tick calls Collect().
  SerialChannel(TComPort& port, LoopTimer& collectTimer);
  void Attach(ModuleSession* session) { session_ = session; }
  TComPort& Port() { return port_; }

  bool Serial() const override { return true; }
  bool Open() const override { return port_.Connected(); }
  std::string ModuleAddress(Use) const override { return {}; }
  std::string LocalMac() const override { return {}; }
  void Send(const std::string& frame) override { port_.WriteStr(frame); }
  void CollectAnswer(bool late) override;
  void TakeWaiting() override;
  // Whatever the module sent since the command, judged as one answer by the attached session once
  // it is complete.
  void Collect();

 private:
  TComPort& port_;
  std::unique_ptr<LoopTimer> ownTimer_;
  LoopTimer& collect_;
  ModuleSession* session_ = nullptr;
  SerialAnswer answer_;
  int partWaitedMs_ = 0;
};

}  // namespace tovik
