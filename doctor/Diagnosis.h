#pragma once
// Why a search finds nothing: a look at each step of the road a search takes on this PC. The
// adapters and the one the search goes out on, port 5000, the send path (the PC's own broadcast
// must come back), everything that arrives on port 5000 during the search, modules answering from
// outside the adapter's subnet, datagrams that reached the adapter but not the program, the
// firewall's rules and reverse-path filtering. Each step becomes a finding with its evidence and,
// where something is wrong, the fix.
//
// Qt-free: it works on the socket layer, the host and network facts and the event loop, so tests
// run it on the virtual clock with fakes, and the command line runs it on the real ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/HostFacts.h"
#include "platform/NetworkFacts.h"
#include "platform/SocketApi.h"
#include "platform/Texts.h"

namespace tovik {

struct Finding {
  std::string kind;  // adapter, choice, port, send, datagram, subnet, dropped, link, firewall,
                     // rp_filter, other-adapter, replies
  bool ok = true;    // false: this step is a reason, or may be one, why nothing answers
  // Texts by id with their values, so each face words them in its language and JSON stays the same.
  Message evidence;     // what was seen
  Message advice;       // what to do about it; empty when nothing is to be done
  bool checked = true;  // false: the PC did not let the diagnosis look (ok is then false too;
                        // the evidence begins with "not checked" and says why)
};

// A module that answered the search.
struct AnsweringModule {
  std::string ip;        // where its reply came from
  std::string address;   // its module address, as the search lists it (UTF-8, not escaped)
  bool inSubnet = true;  // inside the adapter's subnet
};

struct DiagnosisOptions {
  std::string adapter;  // interface name, address, description or adapter line; empty: the default
  int waitMs = 1000;    // how long replies are taken in
  // When nothing answers on the default adapter, search on every other adapter as well.
  bool tryOtherAdapters = true;
};

class SearchDiagnosis {
 public:
  SearchDiagnosis(EventLoop& loop, SocketApi& sockets, HostFacts& host, NetworkFacts& network,
                  DiagnosisOptions options);
  ~SearchDiagnosis();
  SearchDiagnosis(const SearchDiagnosis&) = delete;
  SearchDiagnosis& operator=(const SearchDiagnosis&) = delete;

  // Looks at what can be seen at once, then searches and listens; `done` runs on the loop when
  // every finding is in.
  void Start(std::function<void()> done);
  bool Done() const { return done_; }

  const std::vector<Finding>& Findings() const { return findings_; }
  // Modules that answered on the adapter the search uses.
  const std::vector<AnsweringModule>& Modules() const { return modules_; }
  // --adapter named no adapter with an IPv4 address; nothing was sent.
  bool AdapterUnknown() const { return adapterUnknown_; }

  struct Round;  // one search on one adapter

 private:
  void LookAtAdapters();
  bool ChooseAdapter();
  void LookAtPort();
  void ReadFirewall();
  void Listen(std::size_t adapter, std::function<void(std::unique_ptr<Round>)> then);
  void EndRound(Round& round);
  void ResendWhileUnanswered(Round& round, std::int64_t start);
  void AfterMainRound(std::unique_ptr<Round> round);
  void TryNextAdapter();
  void Finish();

  void ReportSend(const Round& round);
  void ReportDatagrams(const Round& round);
  void ReportModules(const Round& round);
  void ReportDropped(const Round& round);
  void ReportFirewall();
  void ReportReversePath(const Round& round);
  void ReportOtherAdapters();
  void ReportSummary(const Round& round);
  void Add(std::string kind, bool ok, Message evidence, Message advice = {});
  // A step this PC did not let the diagnosis take: neither ok nor a reason.
  void NotChecked(std::string kind, bool needsRoot, Message evidence, Message advice);

  EventLoop& loop_;
  SocketApi& sockets_;
  HostFacts& host_;
  NetworkFacts& network_;
  DiagnosisOptions options_;
  std::function<void()> onDone_;

  std::vector<InterfaceState> interfaces_;
  std::size_t chosen_ = 0;
  std::vector<Finding> findings_;
  std::vector<Finding> portFindings_;
  std::vector<AnsweringModule> modules_;
  bool adapterUnknown_ = false;
  bool done_ = false;

  // The firewall as read before the search.
  bool firewallRead_ = false;
  Message firewallWhy_;     // why it could not be read
  Message firewallAdvice_;  // what to do instead, where this system's firewall is never read
  bool firewallNeedsRoot_ = false;
  FirewallReading firewall_;

  std::unique_ptr<Round> current_;  // the round listening now
  std::unique_ptr<Round> main_;     // the round on the search's adapter
  std::size_t nextOther_ = 0;
  struct OtherResult {
    std::size_t adapter;
    std::vector<AnsweringModule> modules;
  };
  std::vector<OtherResult> others_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tovik
