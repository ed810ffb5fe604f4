#pragma once
// The session channel of a face that switches its one session between the UDP channel and a serial
// line (the window): frames go to whichever is switched on, addressed to the module chosen at that
// moment. Over UDP, the link that follows the choice keeps where a set moved the chosen module.

#include <functional>
#include <string>

#include "discovery/SerialChannel.h"
#include "discovery/UdpChannel.h"
#include "protocol/ModuleSession.h"

namespace tovik {

class SwitchedChannel : public SessionChannel {
 public:
  // What the face has chosen, asked afresh for every frame.
  struct Choice {
    std::function<bool()> serial;                   // switched to the serial line
    std::function<std::string(Use)> moduleAddress;  // the address a frame carries
    std::function<std::string()> localMac;          // the PC's MAC text in a frame
  };
  explicit SwitchedChannel(Choice choice) : choice_(std::move(choice)) {}

  // The channels are made after the session that works on them; until both are given, nothing is
  // sent.
  void SetUdp(UdpChannel& udp, UdpChannel::Link& link) {
    udp_ = &udp;
    link_ = &link;
  }
  void SetSerial(SerialChannel& serial) { serial_ = &serial; }

  bool Serial() const override { return choice_.serial(); }
  bool Open() const override { return udp_ && udp_->Active(); }
  std::string ModuleAddress(Use use) const override { return choice_.moduleAddress(use); }
  std::string LocalMac() const override { return choice_.localMac(); }
  // A serial line write, or one datagram of exactly the frame's length to 255.255.255.255, port
  // 5000. Results are not examined (failures surface through the socket's and the port's own
  // reporting).
  void Send(const std::string& frame) override;
  void CollectAnswer(bool late) override;
  void TakeWaiting() override;
  void SetSent(Param param, const std::string& argument) override;
  void SetTaken(Param param, const std::string& argument) override;

 private:
  Choice choice_;
  UdpChannel* udp_ = nullptr;
  UdpChannel::Link* link_ = nullptr;
  SerialChannel* serial_ = nullptr;
};

}  // namespace tovik
