#include "discovery/SwitchedChannel.h"

namespace tovik {

void SwitchedChannel::Send(const std::string& frame) {
  if (Serial()) {
    if (serial_) serial_->Send(frame);
  } else if (udp_) {
    udp_->Broadcast(frame);
  }
}

void SwitchedChannel::CollectAnswer(bool late) {
  if (serial_) serial_->CollectAnswer(late);
}

void SwitchedChannel::TakeWaiting() {
  if (!Serial()) {
    if (udp_) udp_->TakeQueued();
  } else if (serial_) {
    serial_->TakeWaiting();
  }
}

// A module on the serial line answers on the line wherever its network side moved.
void SwitchedChannel::SetSent(Param param, const std::string& argument) {
  if (!Serial() && link_) link_->SetSent(param, argument);
}

void SwitchedChannel::SetTaken(Param param, const std::string& argument) {
  if (!Serial() && link_) link_->SetTaken(param, argument);
}

}  // namespace tovik
