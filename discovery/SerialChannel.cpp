#include "discovery/SerialChannel.h"

namespace tovik {

SerialChannel::SerialChannel(EventLoop& loop, TComPort& port)
    : port_(port),
      ownTimer_(std::make_unique<LoopTimer>(loop, kCollectIntervalMs)),
      collect_(*ownTimer_) {
  collect_.OnTimer = [this] { Collect(); };
}

SerialChannel::SerialChannel(TComPort& port, LoopTimer& collectTimer)
    : port_(port), collect_(collectTimer) {}

void SerialChannel::CollectAnswer(bool late) {
  if (late) collect_.SetInterval(kLateCollectIntervalMs);
  collect_.SetEnabled(true);
}

// One tick per command: whatever the module sent since the command, several lines included, is
// judged as one answer.
void SerialChannel::Collect() {
  collect_.SetEnabled(false);
  collect_.SetInterval(kCollectIntervalMs);
  if (!session_) return;
  session_->NoteAnswer();
  if (auto text = ReadAnswer(port_)) session_->Receive(*text);
}

}  // namespace tovik
