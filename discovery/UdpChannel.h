#pragma once
// The UDP channel for callers that work on several modules at once: it owns the socket on port
// 5000, drops the PC's own broadcasts, gives every datagram to the search while one runs, and hands
// each reply to the session of the module whose address stands in its envelope, when it comes from
// where that module answers (the IP it answered the search from, or the one a set moved it to). A
// reply that names no module attached here, or names one from elsewhere, reaches no session: it
// fills no field and moves no timer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "protocol/ModuleSession.h"
#include "transport/Cmsocket.h"

namespace tovik {

// A datagram as it arrived on port 5000.
struct Datagram {
  std::uint32_t ip = 0;  // network order
  std::uint16_t port = 0;
  std::string bytes;
  // "<" + module address + ">," + reply: the form every module answer has.
  bool WellFormed() const;
  // The module address: from byte 1 up to the first ">", or to the end when there is none (byte 0
  // is not examined).
  std::string ModuleAddress() const;
  // Everything after the 20-byte envelope, up to a NUL.
  std::string ReplyText() const;
};

class UdpChannel {
 public:
  explicit UdpChannel(EventLoop& loop);
  ~UdpChannel();
  UdpChannel(const UdpChannel&) = delete;
  UdpChannel& operator=(const UdpChannel&) = delete;

  // Binds port 5000 on a local address (0: the PC's first LAN address) with broadcast on; false
  // when the port cannot be had there.
  bool Open(std::uint32_t localIP);
  bool Active() const;
  std::uint32_t LocalIP() const { return localIP_; }
  const std::string& LocalIPText() const { return localIPText_; }
  const std::string& LocalMac() const { return localMac_; }

  // Delivers now what already arrived (see TcmSocket::TakeQueued).
  void TakeQueued();
  // Sends bytes to 255.255.255.255:5000.
  void Broadcast(const std::string& bytes);

  // While a search sink is set, every datagram but the PC's own goes to it first.
  using SearchSink = std::function<void(const Datagram&)>;
  void SetSearchSink(SearchSink sink) { searchSink_ = std::move(sink); }

  // Where a module's answers are taken from: the IPs it answers from (network order), and whether
  // the next IP it answers from joins them (after a DHCP set, whose address nobody knows yet).
  struct Whereabouts {
    std::vector<std::uint32_t> ips;
    bool learn = false;
    // An IP of 0 (unknown) is learnt from the module's first answer.
    static Whereabouts At(std::uint32_t ip) {
      return ip ? Whereabouts{{ip}, false} : Whereabouts{{}, true};
    }
  };

  // The session channel of one module: frames carry `moduleAddress`; the replies naming it that
  // come from where it answers go to the session attached to it.
  class Link;
  std::unique_ptr<Link> LinkTo(const std::string& moduleAddress, Whereabouts where = {{}, true});

  // Datagrams that reached no session and no search.
  std::uint64_t Unrouted() const { return unrouted_; }

 private:
  void OnReceive(std::uint32_t ip, std::uint16_t port, const char* data, int length);

  std::unique_ptr<TcmSocket> socket_;
  std::uint32_t localIP_ = 0;
  std::string localIPText_, localMac_;
  SearchSink searchSink_;
  std::multimap<std::string, Link*> links_;
  std::uint64_t unrouted_ = 0;
};

class UdpChannel::Link : public SessionChannel {
 public:
  Link(UdpChannel& channel, std::string moduleAddress, Whereabouts where);
  ~Link() override;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The session that takes this module's replies.
  void Attach(ModuleSession* session) { session_ = session; }
  void Deliver(const std::string& reply);

  bool Serial() const override { return false; }
  bool Open() const override { return channel_.Active(); }
  std::string ModuleAddress(Use) const override { return address_; }
  std::string LocalMac() const override { return channel_.LocalMac(); }
  void Send(const std::string& frame) override { channel_.Broadcast(frame); }
  void CollectAnswer(bool) override {}
  void TakeWaiting() override { channel_.TakeQueued(); }
  void SetSent(Param param, const std::string& argument) override;
  void SetTaken(Param param, const std::string& argument) override;

  // Whether a reply from `ip` is this module's (an IP learnt is kept).
  bool TakesFrom(std::uint32_t ip);
  // Where the module answers from, acknowledged sets included.
  const Whereabouts& Where() const { return where_; }

 private:
  UdpChannel& channel_;
  std::string address_;
  Whereabouts where_;
  // Where a module-IP set sent may have moved the module before its OK came.
  std::vector<std::uint32_t> moving_;
  ModuleSession* session_ = nullptr;
};

}  // namespace tovik
