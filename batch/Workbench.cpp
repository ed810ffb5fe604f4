#include "batch/Workbench.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

#include "batch/Targets.h"
#include "discovery/Search.h"
#include "platform/Encoding.h"
#include "platform/HostFacts.h"
#include "platform/SerialAccess.h"
#include "platform/Texts.h"
#include "protocol/StepTexts.h"

namespace tovik {

namespace {

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// A module of the list is its address where it answered the search.
std::string KeyOf(const FoundModule& module) {
  return module.address + "@" + module.ip;
}

}  // namespace

// One chain on one module: its session (which holds what is in hand), its tick and pauses, and what
// its events said.
class Workbench::Run : public SessionEvents {
 public:
  static constexpr int kSilentTicks = 7;  // of 150 ms
  Run(Workbench& bench, SessionChannel& channel, ModuleValues* values)
      : bench_(bench),
        values_(values),
        tick_(bench.loop_, 1000),
        pauses_(bench.loop_),
        session_(channel, tick_, pauses_, *this) {
    tick_.OnTimer = [this] { session_.Tick(); };
    // Nobody sits at a command line to press a button again: a query whose answer was lost is
    // asked again after about a second of silence.
    session_.ResendAfterSilence(kSilentTicks);
  }

  ModuleSession& Session() { return session_; }
  bool Done() const { return done_; }
  Outcome Result() const { return outcome_; }
  void Fail(Outcome outcome) {
    outcome_ = std::move(outcome);
    done_ = true;
    if (onFinished) onFinished();
  }

  // What happens when the write chain asks for its next parameter, and after a confirmed default.
  std::function<void(Param)> onNext;
  std::function<void()> onForeign;
  std::function<void()> onDefaultDone, onFollowBaudRate;
  // The chain ended (called from within the session's events: the owner defers its own work).
  std::function<void()> onFinished;
  // Names the module in the copied operator log when several run at once.
  std::string who;
  // The module of the list this chain works on (none on the serial line).
  std::optional<FoundModule> module;
  // Why no set (or factory default) may go out now; nullopt when one may.
  std::function<std::optional<Outcome>()> setRefusal;
  // Where the parameters whose set the module acknowledged are listed (may be null).
  std::vector<Param>* acknowledged = nullptr;
  // The write chain ends before its next set (the run was interrupted).
  bool stopBeforeNextSet = false;
  SetWatch watch;

  void Sent(Step step, SendPath path) override { Trace(Text(SentText(step, path))); }
  void ValueRead(Param param, const ParamValue& value) override {
    if (values_) (*values_)[static_cast<std::size_t>(param)] = value;
  }
  void StepDone(Step step, bool ok) override {
    Trace(Text(ResultText(step, ok)));
    if (!ok) lastFailureId_ = ResultText(step, ok);
    if (ok && step.kind == Step::Kind::Set && acknowledged) acknowledged->push_back(step.param);
    if (step.kind == Step::Kind::Set && watch.answered) watch.answered(step.param, ok);
  }
  void ChainNext(Param param) override {
    if (onNext) onNext(param);
  }
  void DefaultDone() override {
    if (onDefaultDone) onDefaultDone();
  }
  void FollowBaudRate() override {
    if (onFollowBaudRate) onFollowBaudRate();
  }
  void ForeignAnswer() override {
    if (onForeign) onForeign();
  }
  void ChainDone(Failure failure) override {
    if (done_) return;
    done_ = true;
    switch (failure) {
      case Failure::None:
        outcome_ = {};
        break;
      case Failure::ChannelDown:
        outcome_ = Said(ExitStatus::PortInUse, FailureText(failure));
        break;
      case Failure::TooManyErrors:
      case Failure::NoAnswer:
        outcome_ = Said(ExitStatus::NotAnswering, FailureText(failure));
        break;
      default:
        outcome_ = Said(ExitStatus::NotAnswering, lastFailureId_);
        outcome_.refused = failure == Failure::Refused;
        break;
    }
    if (onFinished) onFinished();
  }

 private:
  // Scripts read the reason in English, whatever the language of the messages.
  static Outcome Said(ExitStatus status, const char* id) {
    return {status, Text(id), TextIn(Language::English, id)};
  }

  void Trace(const char* text) {
    if (bench_.hooks_.trace) bench_.hooks_.trace(who, Trim(text));
  }

  Workbench& bench_;
  ModuleValues* values_;
  LoopTimer tick_;
  TimedPause pauses_;
  ModuleSession session_;
  bool done_ = false;
  Outcome outcome_;
  const char* lastFailureId_ = "";
};

Workbench::Workbench(EventLoop& loop, Waiter wait, int timeoutMs, Hooks hooks)
    : loop_(loop), wait_(std::move(wait)), timeoutMs_(timeoutMs), hooks_(std::move(hooks)) {}

Workbench::~Workbench() = default;

bool Workbench::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return done() || wait_(done, timeoutMs);
}

Outcome Workbench::OpenUdp(const std::string& adapter) {
  std::uint32_t localIP = 0;
  if (!adapter.empty()) {
    const auto listed = AdaptersWithAddress();
    const AdapterInfo* chosen = FindAdapter(listed, adapter);
    if (!chosen) {
      std::string known;
      for (const auto& a : listed) known += (known.empty() ? "" : "\n  ") + AdapterLine(a);
      return {ExitStatus::AdapterUnknown,
              Message("cli.outcome.adapter_unknown",
                      {{"adapter", adapter},
                       {"adapters", known.empty() ? Message("cli.outcome.no_adapters")
                                                  : Message::Literal(known)}})};
    }
    localIP = TcmSocket::get_ip_data(chosen->address.c_str(), cmAdapter);
  }
  udp_ = std::make_unique<UdpChannel>(loop_);
  udp_->onStrayAnswer = [this](const std::string& address, std::uint32_t ip) {
    NoteStrayAnswer(address, ip);
  };
  if (!udp_->Open(localIP)) {
    return {ExitStatus::PortInUse,
            Message("cli.outcome.port_held",
                    {{"address", udp_->LocalIPText().empty()
                                     ? Message("cli.outcome.this_pc")
                                     : Message::Literal(udp_->LocalIPText())}})};
  }
  return {};
}

Outcome Workbench::OpenSerial(const std::string& device, int baudRate) {
  if (!SerialDeviceExists(device)) {
    return {ExitStatus::SerialUnavailable,
            Message("cli.outcome.no_serial_device", {{"device", device}})};
  }
  port_ = std::make_unique<TComPort>("ComPort", hooks_.serialDevice());
  port_->SetPort(device);
  port_->Settings().baudRate = baudRate;
  try {
    port_->Open();
  } catch (const std::exception&) {
    // The window's own text for this ("open already or missing") is wrong on both counts here:
    // the device exists, and the reason follows.
    const Message why = SerialOpenProblem(device);
    return {ExitStatus::SerialUnavailable,
            Message("cli.outcome.serial_cannot_open",
                    {{"device", device},
                     {"why", why.Empty() ? Message("cli.outcome.serial_busy") : why}})};
  }
  serial_ = std::make_unique<SerialChannel>(loop_, *port_);
  return {};
}

Outcome Workbench::Search(int waitMs, const std::function<bool()>& enough, int graceMs) {
  if (!udp_ || !udp_->Active()) {
    return {ExitStatus::PortInUse, Message("cli.outcome.udp_not_open")};
  }
  found_.Clear();
  // Only a module's answer to the search lists a module: anything else on the port (junk, another
  // program, another module's late answers) is counted, not listed.
  SearchIntake intake(found_, [this](const std::string& warning) {
    Note(Text("cli.warning", {{"warning", warning}}));
  });
  intake.Start();
  udp_->SetSearchSink([&intake](const Datagram& d) { intake.Take(d); });
  const std::string request = SearchRequest(udp_->LocalMac());
  udp_->Broadcast(request);
  searchRounds_ = 1;
  const std::int64_t start = loop_.NowMs();
  EventLoop::Handle resend = 0;
  std::function<void()> nextRound = [&] {
    const int at = searchRounds_ * kSearchResendMs;
    if (searchRounds_ >= kSearchRounds || at >= waitMs) return;
    resend =
        loop_.After(static_cast<int>(std::max<std::int64_t>(0, start + at - loop_.NowMs())), [&] {
          resend = 0;
          if (enough()) return;
          udp_->Broadcast(request);
          ++searchRounds_;
          nextRound();
        });
  };
  nextRound();
  std::optional<std::int64_t> enoughSince;
  auto settled = [&] {
    if (!enough()) {
      enoughSince.reset();
      return false;
    }
    if (!enoughSince) enoughSince = loop_.NowMs();
    return loop_.NowMs() - *enoughSince >= graceMs;
  };
  if (!WaitUntil(settled, waitMs) && enoughSince) {
    WaitUntil(settled, static_cast<int>(*enoughSince + graceMs - loop_.NowMs()));
  }
  if (resend) loop_.Cancel(resend);
  udp_->SetSearchSink(nullptr);
  if (intake.Ignored() > 0) {
    Note(Text("cli.ignored_datagrams", {{"count", std::to_string(intake.Ignored())}}));
  }
  if (intake.WarningsCounted() > 0) {
    Note(Text("cli.warnings_counted", {{"count", std::to_string(intake.WarningsCounted())}}));
  }
  return {};
}

std::vector<std::string> Workbench::IpsSharing(const FoundModule& module, std::size_t limit,
                                               std::size_t& all) const {
  std::vector<std::string> ips;
  for (std::uint32_t ip : found_.IpsOf(module.address, limit, all)) ips.push_back(IpToText(ip));
  return ips;
}

std::vector<FoundModule> Workbench::Modules() const {
  std::vector<FoundModule> modules;
  modules.reserve(found_.Size());
  for (const ListedModule& m : found_.Modules()) {
    modules.push_back(
        {static_cast<int>(modules.size()), IpToText(m.ip), Cp936ToUtf8(m.address), m.address});
  }
  return modules;
}

// A chain under way: the module's link (UDP) or the serial line, its Run, and the timers that
// bound it. Its end is reported from the loop, so the owner may destroy it in its callback.
class Workbench::Chain {
 public:
  Chain(Workbench& bench, const FoundModule& module, ModuleValues* values, ChainDone done)
      : bench_(bench), done_(std::move(done)) {
    SessionChannel* channel = bench.serial_.get();
    if (!bench.serial_) {
      // Answers are taken only from where the module answered the search, or where a set
      // acknowledged earlier moved it.
      key_ = KeyOf(module);
      auto known = bench.whereabouts_.find(key_);
      link_ = bench.udp_->LinkTo(module.address,
                                 known != bench.whereabouts_.end()
                                     ? known->second
                                     : UdpChannel::Whereabouts::At(TextToIp(module.ip)));
      channel = link_.get();
    }
    run_ = std::make_unique<Run>(bench, *channel, values);
    run_->onForeign = [this, module] { bench_.NoteForeign(module); };
    run_->setRefusal = [this, module] { return bench_.SharedRefusal(module); };
    if (link_)
      link_->onSecondIp = [this, module](std::uint32_t ip) { bench_.NoteSecondIp(module, ip); };
    run_->who = module.index >= 0 ? module.mac : std::string();
    if (link_) run_->module = module;
    if (link_) link_->Attach(&run_->Session());
    if (bench.serial_) bench.serial_->Attach(&run_->Session());
    run_->onFinished = [this] { Finish(run_->Result()); };
    deadline_ = bench.loop_.After(bench.timeoutMs_, [this] {
      deadline_ = 0;
      Finish({ExitStatus::NotAnswering, Message("cli.outcome.no_complete_answer",
                                                {{"ms", std::to_string(bench_.timeoutMs_)}})});
    });
    if (bench.port_) WatchDevice();
  }
  ~Chain() {
    for (auto handle : {deadline_, poll_, report_}) {
      if (handle) bench_.loop_.Cancel(handle);
    }
    Stop();
  }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  Run& GetRun() { return *run_; }
  void StopBeforeNextSet() {
    if (run_) run_->stopBeforeNextSet = true;
  }

  // Ends the chain with `outcome` (the first one given counts) and reports it from the loop.
  void Finish(Outcome outcome) {
    if (finished_) return;
    finished_ = true;
    outcome_ = std::move(outcome);
    report_ = bench_.loop_.After(0, [this] {
      report_ = 0;
      Stop();
      auto done = std::move(done_);
      const Outcome outcome = outcome_;
      done(outcome);  // may destroy this chain
    });
  }

 private:
  // A serial device that went away answers nothing more: said at once rather than at the timeout.
  void WatchDevice() {
    poll_ = bench_.loop_.After(20, [this] {
      poll_ = 0;
      if (bench_.port_ && bench_.serial_ && bench_.port_->DeviceGone() && !finished_) {
        Finish({ExitStatus::SerialUnavailable,
                Message("cli.outcome.serial_gone", {{"device", bench_.port_->Port()}})});
        return;
      }
      if (!finished_) WatchDevice();
    });
  }
  void Stop() {
    for (auto handle : {deadline_, poll_}) {
      if (handle) bench_.loop_.Cancel(handle);
    }
    deadline_ = poll_ = 0;
    if (link_) {
      link_->Attach(nullptr);
      bench_.whereabouts_[key_] = link_->Where();
    }
    if (bench_.serial_ && run_) bench_.serial_->Attach(nullptr);
    run_.reset();
  }

  Workbench& bench_;
  ChainDone done_;
  std::unique_ptr<UdpChannel::Link> link_;
  std::string key_;
  std::unique_ptr<Run> run_;
  EventLoop::Handle deadline_ = 0, poll_ = 0, report_ = 0;
  bool finished_ = false;
  Outcome outcome_;
};

void Workbench::ChainDeleter::operator()(Chain* chain) const {
  delete chain;
}

Workbench::ChainPtr Workbench::StartChain(const FoundModule& module, ModuleValues* values,
                                          const ChainStart& start, ChainDone done,
                                          std::vector<Param>* acknowledged) {
  ChainPtr chain(new Chain(*this, module, values, std::move(done)));
  Run& run = chain->GetRun();
  run.acknowledged = acknowledged;
  if (!start(run.Session(), run) && !run.Done()) {
    chain->Finish({ExitStatus::NotAnswering, Message("cli.outcome.not_started")});
  }
  return chain;
}

void Workbench::RunUntil(const std::function<bool()>& done) {
  WaitUntil(done, std::numeric_limits<int>::max());
}

Outcome Workbench::Wait(const std::function<ChainPtr(ChainDone)>& start) {
  std::optional<Outcome> result;
  auto chain = start([&result](const Outcome& outcome) { result = outcome; });
  WaitUntil([&] { return result.has_value(); }, std::numeric_limits<int>::max());
  return *result;
}

Workbench::ChainPtr Workbench::StartReadAll(const FoundModule& module, ModuleValues& values,
                                            ChainDone done) {
  return StartChain(
      module, &values,
      [](ModuleSession& session, Run&) {
        session.ReadAll();
        return true;
      },
      std::move(done));
}

Workbench::ChainPtr Workbench::StartQuery(const FoundModule& module, Param param,
                                          ModuleValues& values, ChainDone done) {
  return StartChain(
      module, &values,
      [param](ModuleSession& session, Run&) {
        session.Query(param);
        return true;
      },
      std::move(done));
}

Outcome Workbench::ReadAll(const FoundModule& module, ModuleValues& values) {
  return Wait([&](ChainDone done) { return StartReadAll(module, values, std::move(done)); });
}

Workbench::ChainStart Workbench::SetStart(Param param, const ModuleValues& asked, bool chain) {
  return [this, param, &asked, chain](ModuleSession& session, Run& run) {
    auto set = [this, &session, &run, &asked](Param p) {
      if (auto refused = run.setRefusal ? run.setRefusal() : std::nullopt) {
        run.Fail(*refused);
        return;
      }
      Message why;
      auto argument = ArgumentOf(p, asked, why);
      if (!argument) {
        run.Fail({ExitStatus::NotAnswering, why});
        return;
      }
      if (run.watch.beforeSet) {
        if (Outcome held = run.watch.beforeSet(p, *argument); !held.Ok()) {
          run.Fail(std::move(held));
          return;
        }
      }
      if (run.module) NoteSent(*run.module);
      if (session.Set(p, *argument) != SetRefusal::None) {
        run.Fail({ExitStatus::NotAnswering,
                  Message("cli.outcome.value_too_long", {{"field", RowOf(p).jsonKey}})});
      }
    };
    // Over the serial line the PC's port follows the module's new rate.
    run.onFollowBaudRate = [this, &asked] { FollowBaudRate(asked); };
    if (chain) {
      run.onNext = [set, &run](Param p) {
        if (run.stopBeforeNextSet) {
          run.ChainDone(Failure::None);
          return;
        }
        set(p);
      };
      session.StartWriteAll();
    }
    set(param);
    return !run.Done();
  };
}

Workbench::ChainPtr Workbench::StartWriteAll(const FoundModule& module, const ModuleValues& asked,
                                             ChainDone done, std::vector<Param>* acknowledged,
                                             SetWatch watch) {
  auto start = SetStart(kFirstOneKey, asked, true);
  return StartChain(
      module, nullptr,
      [start, watch = std::move(watch)](ModuleSession& session, Run& run) {
        run.watch = watch;
        return start(session, run);
      },
      std::move(done), acknowledged);
}

void Workbench::StopBeforeNextSet(Chain& chain) {
  chain.StopBeforeNextSet();
}

Workbench::ChainPtr Workbench::StartSet(const FoundModule& module, Param param,
                                        const ModuleValues& asked, ChainDone done) {
  return StartChain(module, nullptr, SetStart(param, asked, false), std::move(done));
}

Outcome Workbench::WriteAll(const FoundModule& module, const ModuleValues& asked) {
  return Wait([&](ChainDone done) { return StartWriteAll(module, asked, std::move(done)); });
}

// A module may report (and so take back) a baud rate that is no number: its line cannot have moved
// to such a rate, so the port stays at its own. The read-back compares the module's text anyway.
void Workbench::FollowBaudRate(const ModuleValues& asked) {
  const auto& uart = asked[static_cast<std::size_t>(Param::UART)];
  if (!uart || !port_) return;
  int rate = 0;
  const char* first = uart->text.data();
  const char* last = first + uart->text.size();
  const auto [end, error] = std::from_chars(first, last, rate);
  if (error != std::errc{} || end != last || rate <= 0) {
    Note(Text("cli.baud_no_rate",
              {{"baud", uart->text}, {"rate", std::to_string(port_->Settings().baudRate)}}));
    return;
  }
  try {
    port_->Close();
    port_->Settings().baudRate = rate;
    port_->Open();
  } catch (const std::exception&) {
    // The next collection finds nothing and the chain ends as not answering.
  }
}

Workbench::ChainPtr Workbench::StartDefault(const FoundModule& module, ModuleValues& values,
                                            ChainDone done) {
  return StartChain(
      module, &values,
      [this](ModuleSession& session, Run& run) {
        if (auto refused = run.setRefusal ? run.setRefusal() : std::nullopt) {
          run.Fail(*refused);
          return false;
        }
        run.onDefaultDone = [&session] { session.ReadAll(); };
        if (run.module) NoteSent(*run.module);
        if (session.FactoryDefault() != SetRefusal::None) {
          run.Fail({ExitStatus::NotAnswering, Message("cli.outcome.address_too_long")});
          return false;
        }
        return true;
      },
      std::move(done));
}

Outcome Workbench::Default(const FoundModule& module, ModuleValues& values) {
  return Wait([&](ChainDone done) { return StartDefault(module, values, std::move(done)); });
}

}  // namespace tovik

namespace tovik {

// Said once per module: a second PC (or another tool) configuring the same module makes every
// answer suspect, and the operator should know before trusting a result.
void Workbench::NoteForeign(const FoundModule& module) {
  if (foreign_[KeyOf(module)]++ > 0) return;
  Note(module.mac + ": " + Text(ForeignAnswersText()));
}

std::uint64_t Workbench::ForeignAnswers(const FoundModule& module) const {
  auto it = foreign_.find(KeyOf(module));
  return it == foreign_.end() ? 0 : it->second;
}

// Said once per module, for the first IP; the module's sets stop before the next one (unless
// allowed). A host may answer from ever new IPs: a few are kept to be named, the rest ignored.
void Workbench::NoteSecondIp(const FoundModule& module, std::uint32_t ip) {
  auto& ips = secondIps_[KeyOf(module)];
  const std::string text = IpToText(ip);
  if (ips.size() >= ModuleResult::kSharedIpsListed ||
      std::find(ips.begin(), ips.end(), text) != ips.end()) {
    return;
  }
  ips.push_back(text);
  if (ips.size() > 1) return;
  Note(Text("cli.warning",
            {{"warning", Text("cli.shared_address.heard",
                              {{"mac", module.mac}, {"ip", module.ip}, {"other", text}})}}));
}

void Workbench::NoteSent(const FoundModule& module) {
  auto& modules = sentTo_[module.address];
  if (std::none_of(modules.begin(), modules.end(),
                   [&](const FoundModule& m) { return KeyOf(m) == KeyOf(module); })) {
    modules.push_back(module);
  }
  lastSentMs_[KeyOf(module)] = loop_.NowMs();
}

// Between chains no link hears the module's address; an answer there from an IP the module does not
// answer from is a second module that took what was sent, however late it says so.
void Workbench::NoteStrayAnswer(const std::string& address, std::uint32_t ip) {
  const auto sent = sentTo_.find(address);
  if (sent == sentTo_.end()) return;
  for (const FoundModule& module : sent->second) {
    const auto known = whereabouts_.find(KeyOf(module));
    const std::vector<std::uint32_t> own = known != whereabouts_.end()
                                               ? known->second.ips
                                               : std::vector<std::uint32_t>{TextToIp(module.ip)};
    if (std::find(own.begin(), own.end(), ip) == own.end()) NoteSecondIp(module, ip);
  }
}

int Workbench::UntilLateAnswersHeard(const FoundModule& module) const {
  const auto sent = lastSentMs_.find(KeyOf(module));
  if (sent == lastSentMs_.end()) return 0;
  return static_cast<int>(std::max<std::int64_t>(0, sent->second + kLateAnswerMs - loop_.NowMs()));
}

std::optional<Outcome> Workbench::LateSharer(const FoundModule& module) const {
  if (allowShared_ || lastSentMs_.count(KeyOf(module)) == 0) return std::nullopt;
  const auto heard = secondIps_.find(KeyOf(module));
  if (heard == secondIps_.end()) return std::nullopt;
  std::string ips;
  for (const auto& ip : heard->second) ips += (ips.empty() ? "" : ", ") + ip;
  return Outcome{ExitStatus::SharedAddress,
                 Message("cli.outcome.shared_address_late",
                         {{"mac", module.mac}, {"ip", module.ip}, {"ips", ips}})};
}

std::optional<Outcome> Workbench::SharedRefusal(const FoundModule& module) const {
  if (allowShared_) return std::nullopt;
  const auto heard = secondIps_.find(KeyOf(module));
  if (heard == secondIps_.end()) return std::nullopt;
  std::string ips = module.ip;
  for (const auto& ip : heard->second) ips += ", " + ip;
  return Outcome{ExitStatus::SharedAddress,
                 Message("cli.outcome.shared_address", {{"mac", module.mac}, {"ips", ips}})};
}

}  // namespace tovik
