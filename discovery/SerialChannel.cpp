#include "discovery/SerialChannel.h"

namespace tovik {

SerialChannel::SerialChannel(EventLoop& loop, TComPort& port)
    : port_(port), collect_(loop, kCollectIntervalMs) {
  collect_.OnTimer = [this] { Collect(); };
}

void SerialChannel::CollectAnswer(bool late) {
  if (late) collect_.SetInterval(kLateCollectIntervalMs);
  collect_.SetEnabled(true);
}

// One tick per command: whatever the module sent since the command is judged as one answer.
void SerialChannel::Collect() {
  collect_.SetEnabled(false);
  collect_.SetInterval(kCollectIntervalMs);
  if (!session_) return;
  session_->NoteAnswer();
  if (auto text = ReadAnswer(port_)) session_->Receive(*text);
}

}  // namespace tovik
