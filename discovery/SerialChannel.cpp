#include "discovery/SerialChannel.h"

namespace tovik {

SerialChannel::SerialChannel(EventLoop& loop, TComPort& port)
    : port_(port), collect_(loop, kCollectIntervalMs) {
  collect_.OnTimer = [this] { Collect(); };
}

void SerialChannel::CollectAnswer(bool late) {
  partWaitedMs_ = 0;
  if (late) collect_.SetInterval(kLateCollectIntervalMs);
  collect_.SetEnabled(true);
}

// Whatever the module sent since the command, several lines included, is judged as one answer
// once it ends with CR LF; a part is looked at again until it does or the command's time is over.
void SerialChannel::Collect() {
  collect_.SetEnabled(false);
  collect_.SetInterval(kCollectIntervalMs);
  if (!session_) return;
  session_->NoteAnswer();
  switch (answer_.Collect(port_)) {
    case SerialAnswer::State::Complete:
      session_->Receive(answer_.Take());
      break;
    case SerialAnswer::State::Part:
      if (partWaitedMs_ < kPartWaitMs) {
        partWaitedMs_ += kPartPollMs;
        collect_.SetInterval(kPartPollMs);
        collect_.SetEnabled(true);
      } else {
        answer_.GiveUp();
      }
      break;
    case SerialAnswer::State::Nothing:
      break;
  }
}

}  // namespace tovik
