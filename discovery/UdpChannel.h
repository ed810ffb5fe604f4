#pragma once
// The UDP channel on port 5000, for every face: it binds the socket, drops the PC's own broadcasts,
// gives every datagram to the search while one runs, and hands each reply to the session of the
// module whose address stands in its envelope, when it comes from where that module answers (the
// IP it answered the search from, or one a set moved it to). A reply that names no module attached
// here, or names one from elsewhere (another host answering in its name), reaches no session: it
// fills no field and moves no timer.
//
// Who takes a datagram, in this order:
//   1. nobody, when it comes from the PC's own bound address (its broadcast coming back);
//   2. the search, while one is set (it states its own listing rule, see SearchIntake); a claiming
//      search ends the datagram's way here;
//   3. the links that follow a choice (LinkToChosen), matched by the envelope's module address
//      whatever the rest of the datagram looks like, and by the sender's IP;
//   4. the links of the module a well-formed envelope names (LinkTo), from where it answers.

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
  // "<" + module address + ">," + reply: the form every module answer has (protocol/Envelope).
  bool WellFormed() const;
  // The module address: the envelope's; without one, from byte 1 up to the first ">", or to the
  // end when there is none (byte 0 is not examined).
  std::string ModuleAddress() const;
  // Everything after the envelope, up to a NUL; empty without an envelope.
  std::string ReplyText() const;
};

class UdpChannel {
 public:
  // A channel on a socket of its own.
  explicit UdpChannel(EventLoop& loop);
  // A channel on its owner's socket (the window's MySocket, a component the window owns and names):
  // the owner wires the socket's receive event to Receive().
  explicit UdpChannel(TcmSocket& socket);
  ~UdpChannel();
  UdpChannel(const UdpChannel&) = delete;
  UdpChannel& operator=(const UdpChannel&) = delete;

  // Binds port 5000 on a local address (0: the PC's first LAN address) with broadcast on; false
  // when the port cannot be had there.
  bool Open(std::uint32_t localIP);
  bool Active() const;
  // Closes the socket; Reopen binds it again on the address last opened (a switch to the serial
  // line and back).
  void Close();
  void Reopen();
  std::uint32_t LocalIP() const { return localIP_; }
  const std::string& LocalIPText() const { return localIPText_; }
  const std::string& LocalMac() const { return localMac_; }

  // Delivers now what already arrived (see TcmSocket::TakeQueued).
  void TakeQueued();
  // Sends bytes to 255.255.255.255:5000.
  void Broadcast(const std::string& bytes);

  // While a search sink is set, every datagram but the PC's own goes to it first, and then on to
  // the links as well.
  using SearchSink = std::function<void(const Datagram&)>;
  void SetSearchSink(SearchSink sink) { searchSink_ = std::move(sink); }
  // A search that takes the datagrams it claims whole: a datagram for which `claim` answers true
  // reaches no link. The window's: its search lists and interprets every datagram itself, and lasts
  // until its session's next operation, so it claims only while the session says a search runs.
  using SearchClaim = std::function<bool(const Datagram&)>;
  void SetClaimingSearch(SearchClaim claim) { searchClaim_ = std::move(claim); }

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
  // A link whose module is the one chosen at the moment a datagram arrives (the window's link: the
  // operator may choose another module, or none, at any time). `chosen` is asked for every
  // datagram; the channel matches the envelope's module address (from byte 1 up to the first ">",
  // whatever the rest of the datagram looks like) against what it gives. Where a set through the
  // link moved the chosen module counts as well, until another module is chosen.
  struct Choice {
    bool everyDatagram = false;          // no module chosen: the link takes whatever arrives
    std::vector<std::string> addresses;  // the chosen module's (and any new one it answers under)
    std::vector<std::uint32_t> ips;      // where it answers from (network order); empty: anywhere
  };
  using Chooser = std::function<Choice()>;
  std::unique_ptr<Link> LinkToChosen(Chooser chosen);

  // One datagram as the socket received it (the socket's receive event).
  void Receive(std::uint32_t ip, std::uint16_t port, const char* data, int length);

  // A module's answer (a well-formed envelope whose reply is no PC's frame) in an address no link
  // takes now: a late answer to a chain that has ended, or a second module in a worked module's
  // address answering after its commands.
  std::function<void(const std::string& moduleAddress, std::uint32_t ip)> onStrayAnswer;

  // Datagrams that reached no session and no search (a malformed one counts even while a search
  // looks at it).
  std::uint64_t Unrouted() const { return unrouted_; }

 private:
  void Configure();
  bool DeliverToChosen(const Datagram& datagram);
  bool DeliverToLinks(const Datagram& datagram);
  // Whether `link` still takes `address` (a handler may have ended it).
  bool StillLinked(const std::string& address, const Link* link) const;

  std::unique_ptr<TcmSocket> ownSocket_;
  TcmSocket* socket_;
  std::uint32_t localIP_ = 0;
  std::string localIPText_, localMac_;
  SearchSink searchSink_;
  SearchClaim searchClaim_;
  std::multimap<std::string, Link*> links_;
  std::vector<Link*> chosenLinks_;
  std::uint64_t unrouted_ = 0;
};

class UdpChannel::Link : public SessionChannel {
 public:
  Link(UdpChannel& channel, std::string moduleAddress, Whereabouts where);
  Link(UdpChannel& channel, Chooser chosen);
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
  // Whether a datagram naming `moduleAddress` from `ip` is the chosen module's (a chosen link).
  bool TakesChosen(const std::string& moduleAddress, std::uint32_t ip);
  // Where the module answers from, acknowledged sets included.
  const Whereabouts& Where() const { return where_; }
  // Hears of a module's answer in this link's module address from an IP it does not take answers
  // from: a second module holds the same address (or a host answers in its name), and every frame
  // sent here reaches both. A PC's frame (its reply part begins with "<") is no answer.
  std::function<void(std::uint32_t ip)> onSecondIp;

 private:
  friend class UdpChannel;
  UdpChannel& channel_;
  std::string address_;
  Whereabouts where_;
  // Where a module-IP set sent may have moved the module before its OK came.
  std::vector<std::uint32_t> moving_;
  Chooser chosen_;
  // A chosen link: the module whose moves where_ and moving_ hold (its module address and where
  // it answered the search from), so that they lapse when another module is chosen.
  std::string followed_;
  // A chosen link: the module chosen now, as followed_ names it; empty while the link takes
  // whatever arrives, or the chosen module's place is not known.
  static std::string Followed(const Choice& choice);
  void Follow(const Choice& choice);
  ModuleSession* session_ = nullptr;
};

}  // namespace tovik
