#include "discovery/SerialChannel.h"

#include "protocol/ReplyText.h"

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
  partWaitedMs_ = 0;
  if (late) collect_.SetInterval(kLateCollectIntervalMs);
  collect_.SetEnabled(true);
}

// What arrived before a frame is no answer to it.
void SerialChannel::TakeWaiting() {
  if (port_.Connected()) answer_.Discard(port_);
}

// Whatever the module sent since the command, several lines included, is judged as one answer
// once it ends with CR LF; a part is looked at again until it does or the command's time is over
// (a slow line's answer would otherwise be cut in two, and its tail taken for the next command's).
// A module that echoes its commands ends the echo with CR LF too: an echo alone waits for the
// answer the same way, and is judged (a bad answer) only when none comes.
void SerialChannel::Collect() {
  const int waitedMs = collect_.Interval();
  collect_.SetEnabled(false);
  collect_.SetInterval(kCollectIntervalMs);
  if (!session_) return;
  session_->NoteAnswer();
  auto state = answer_.Collect(port_);
  const bool waited = partWaitedMs_ >= kPartWaitMs;
  if (state == SerialAnswer::State::Complete && !waited && ReplyText(answer_.Held()).OnlyEchoes()) {
    state = SerialAnswer::State::Part;
  }
  switch (state) {
    case SerialAnswer::State::Complete:
      session_->Receive(answer_.Take());
      break;
    case SerialAnswer::State::Part:
      if (!waited) {
        partWaitedMs_ += kPartPollMs;
        collect_.SetInterval(kPartPollMs);
        collect_.SetEnabled(true);
      } else {
        // The rest never came: for a caller that asks again, as if nothing had come at all.
        answer_.GiveUp();
        session_->NothingCollected(kPartWaitMs);
      }
      break;
    case SerialAnswer::State::Nothing:
      session_->NothingCollected(waitedMs);
      break;
  }
}

}  // namespace tovik
