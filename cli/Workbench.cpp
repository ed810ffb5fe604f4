#include "cli/Workbench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "cli/Escape.h"
#include "platform/Encoding.h"
#include "platform/HostFacts.h"
#include "platform/SerialAccess.h"
#include "platform/qt/QtSerialDevice.h"
#include "protocol/StepTexts.h"

namespace tovik::cli {

namespace {

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// An adapter without an address reports 0.0.0.0; such adapters are not offered.
std::vector<AdapterInfo> ListedAdapters() {
  std::vector<AdapterInfo> listed;
  for (auto& adapter : Host().Adapters()) {
    if (!adapter.address.empty() && adapter.address[0] != '0') listed.push_back(std::move(adapter));
  }
  return listed;
}

std::string AdapterLine(const AdapterInfo& adapter) {
  return adapter.description + ":" + adapter.address;
}

}  // namespace

// One chain on one module: its session with its own state, tick and pauses, and what its events
// said.
class Workbench::Run : public SessionEvents {
 public:
  static constexpr int kSilentTicks = 7;  // of 150 ms
  Run(Workbench& bench, SessionChannel& channel, ModuleValues* values)
      : bench_(bench),
        values_(values),
        tick_(bench.loop_, 1000),
        pauses_(bench.loop_),
        session_(SessionStateRef::Of(state_), channel, tick_, pauses_, *this) {
    tick_.OnTimer = [this] { session_.Tick(); };
    // Nobody sits at a command line to press a button again: a query whose answer was lost is
    // asked again after about a second of silence.
    session_.ResendAfterSilence(kSilentTicks);
  }

  ModuleSession& Session() { return session_; }
  bool Done() const { return done_; }
  Outcome Result() const { return outcome_; }
  void Fail(ExitStatus status, std::string message) {
    outcome_ = {status, std::move(message)};
    done_ = true;
  }

  // What happens when the write chain asks for its next parameter, and after a confirmed default.
  std::function<void(Param)> onNext;
  std::function<void()> onDefaultDone, onFollowBaudRate;

  void Sent(Step step, SendPath path) override { Trace(SentText(step, path)); }
  void ValueRead(Param param, const ParamValue& value) override {
    if (values_) (*values_)[static_cast<std::size_t>(param)] = value;
  }
  void StepDone(Step step, bool ok) override {
    Trace(ResultText(step, ok));
    if (!ok) lastFailure_ = Trim(ResultText(step, ok));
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
  void ChainDone(Failure failure) override {
    if (done_) return;
    done_ = true;
    switch (failure) {
      case Failure::None:
        outcome_ = {};
        break;
      case Failure::ChannelDown:
        outcome_ = {ExitStatus::PortInUse, FailureText(failure)};
        break;
      case Failure::TooManyErrors:
      case Failure::NoAnswer:
        outcome_ = {ExitStatus::NotAnswering, FailureText(failure)};
        break;
      default:
        outcome_ = {ExitStatus::NotAnswering, lastFailure_};
        break;
    }
  }
  // A chain that goes on after its first part (a default's read-back) starts afresh.
  void Continue() { done_ = false; }

 private:
  void Trace(const char* text) {
    if (bench_.verbose_) {
      std::fprintf(stderr, "tovik-cli: | %s\n", EscapeControls(Trim(text)).c_str());
    }
  }

  Workbench& bench_;
  ModuleValues* values_;
  SessionState state_;
  LoopTimer tick_;
  TimedPause pauses_;
  ModuleSession session_;
  bool done_ = false;
  Outcome outcome_;
  std::string lastFailure_;
};

Workbench::Workbench(int timeoutMs, bool verbose) : timeoutMs_(timeoutMs), verbose_(verbose) {}

Workbench::~Workbench() = default;

bool Workbench::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QElapsedTimer clock;
  clock.start();
  QEventLoop events;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &events, [&] {
    if (done() || clock.elapsed() >= timeoutMs) events.quit();
  });
  poll.start();
  events.exec();
  return done();
}

Outcome Workbench::OpenUdp(const std::string& adapter) {
  std::uint32_t localIP = 0;
  if (!adapter.empty()) {
    const auto listed = ListedAdapters();
    const AdapterInfo* chosen = nullptr;
    for (const auto& a : listed) {
      if (a.name == adapter || a.description == adapter || a.address == adapter ||
          AdapterLine(a) == adapter) {
        chosen = &a;
        break;
      }
    }
    if (!chosen) {
      std::string known;
      for (const auto& a : listed) known += "\n  " + AdapterLine(a);
      return {ExitStatus::AdapterUnknown,
              "no adapter with an IPv4 address is named '" + adapter +
                  "'; the adapters are:" + (known.empty() ? std::string("\n  (none)") : known)};
    }
    localIP = TcmSocket::get_ip_data(chosen->address.c_str(), 2);
  }
  udp_ = std::make_unique<UdpChannel>(loop_);
  if (!udp_->Open(localIP)) {
    return {ExitStatus::PortInUse,
            "cannot open UDP port 5000 on " +
                (udp_->LocalIPText().empty() ? std::string("this PC") : udp_->LocalIPText()) +
                ": another program holds it"};
  }
  return {};
}

Outcome Workbench::OpenSerial(const std::string& device, int baudRate) {
  std::error_code error;
  if (!std::filesystem::exists(device, error)) {
    return {ExitStatus::SerialUnavailable, "no such serial device: " + device};
  }
  port_ = std::make_unique<TComPort>("ComPort", dialogs_, std::make_unique<QtSerialDevice>());
  port_->SetPort(device);
  port_->Settings().baudRate = baudRate;
  try {
    port_->Open();
  } catch (const std::exception&) {
    // The port's own report, as the window gives it, then why and what to do about it.
    std::fprintf(stderr, "tovik-cli: %s\n", PortUnavailableText(device).c_str());
    const std::string why = SerialOpenProblem(device);
    return {ExitStatus::SerialUnavailable,
            "cannot open serial device " + device + ": " +
                (why.empty() ? std::string("busy, or not a serial port") : why)};
  }
  serial_ = std::make_unique<SerialChannel>(loop_, *port_);
  return {};
}

Outcome Workbench::Search(int waitMs, const std::function<bool()>& enough) {
  if (!udp_ || !udp_->Active()) {
    return {ExitStatus::PortInUse, "UDP port 5000 is not open; nothing was sent"};
  }
  table_.ClearModules();
  table_.ClearSeenReplies();
  ignored_ = 0;
  udp_->SetSearchSink([this](const Datagram& d) {
    // Only a module's answer to the search lists a module: "<address>,OK". Anything else on the
    // port (junk, another program, another module's late answers) is counted, not listed; and an
    // answer repeated is the one module it was the first time.
    if (!IsSearchAnswer(d)) {
      ++ignored_;
      return;
    }
    const std::string address = d.ModuleAddress();
    if (Listed(d.ip, address)) return;
    if (table_.CheckSeenReply(address)) return;
    table_.RecordSeenReply(address);
    table_.AddModule(d.ip, d.port, address, [this](const std::string& warning) {
      warnings_.push_back(warning);
      std::fprintf(stderr, "tovik-cli: warning: %s\n", EscapeControls(warning).c_str());
    });
  });
  udp_->Broadcast("<00:00:00:00:00:00>,<" + udp_->LocalMac() + ">,AT\r\n");
  WaitUntil(enough, waitMs);
  udp_->SetSearchSink(nullptr);
  if (ignored_ > 0) {
    std::fprintf(stderr, "tovik-cli: ignored %llu datagram(s) that were no module's answer\n",
                 static_cast<unsigned long long>(ignored_));
  }
  return {};
}

bool Workbench::IsSearchAnswer(const Datagram& d) {
  if (!d.WellFormed()) return false;
  const std::string& bytes = d.bytes;
  const auto reply = bytes.find(">,") + 2;
  return bytes.compare(reply, 2, "OK") == 0;
}

bool Workbench::Listed(std::uint32_t ip, const std::string& address) const {
  for (int i = 0; i < table_.ModuleCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (table_.ModuleIPs[at] == ip && table_.ModuleMacs[at] == address) return true;
  }
  return false;
}

std::vector<FoundModule> Workbench::Modules() const {
  std::vector<FoundModule> modules;
  for (int i = 0; i < table_.ModuleCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    modules.push_back({i, IpToText(table_.ModuleIPs[at]), Cp936ToUtf8(table_.ModuleMacs[at]),
                       table_.ModuleMacs[at]});
  }
  return modules;
}

Outcome Workbench::RunChain(const FoundModule& module, ModuleValues* values,
                            const std::function<bool(ModuleSession&, Run&)>& start) {
  std::unique_ptr<UdpChannel::Link> link;
  SessionChannel* channel = serial_.get();
  if (!serial_) {
    link = udp_->LinkTo(module.address);
    channel = link.get();
  }
  Run run(*this, *channel, values);
  if (link) link->Attach(&run.Session());
  if (serial_) serial_->Attach(&run.Session());
  if (!start(run.Session(), run)) return run.Result();
  // A serial device that went away answers nothing more: said at once rather than at the timeout.
  bool gone = false;
  const bool finished = WaitUntil(
      [&] { return run.Done() || (gone = port_ && serial_ && port_->DeviceGone()); }, timeoutMs_);
  if (serial_) serial_->Attach(nullptr);
  if (gone && !run.Done()) {
    return {
        ExitStatus::SerialUnavailable,
        "serial device " + port_->Port() + " is gone (its other end closed, or it was unplugged)"};
  }
  if (!finished) {
    return {ExitStatus::NotAnswering,
            "no complete answer within " + std::to_string(timeoutMs_) + " ms"};
  }
  return run.Result();
}

Outcome Workbench::ReadAll(const FoundModule& module, ModuleValues& values) {
  return RunChain(module, &values, [](ModuleSession& session, Run&) {
    session.ReadAll();
    return true;
  });
}

Outcome Workbench::WriteAll(const FoundModule& module, const ModuleValues& asked) {
  return RunChain(module, nullptr, [this, &asked](ModuleSession& session, Run& run) {
    auto setNext = [&session, &run, &asked](Param param) {
      std::string why;
      auto argument = ArgumentOf(param, asked, why);
      if (!argument) {
        run.Fail(ExitStatus::NotAnswering, why);
        return;
      }
      if (session.Set(param, *argument) != SetRefusal::None) {
        run.Fail(ExitStatus::NotAnswering,
                 std::string(RowOf(param).jsonKey) + ": the value is too long to send");
      }
    };
    run.onNext = setNext;
    // Over the serial line the PC's port follows the module's new rate.
    run.onFollowBaudRate = [this, &asked] { FollowBaudRate(asked); };
    session.StartWriteAll();
    setNext(kFirstOneKey);
    return !run.Done();
  });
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
    std::fprintf(stderr,
                 "tovik-cli: the module's baud rate '%s' is no rate; the port stays at %d\n",
                 EscapeControls(uart->text).c_str(), port_->Settings().baudRate);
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

Outcome Workbench::Default(const FoundModule& module, ModuleValues& values) {
  return RunChain(module, &values, [](ModuleSession& session, Run& run) {
    run.onDefaultDone = [&session, &run] {
      run.Continue();
      session.ReadAll();
    };
    if (session.FactoryDefault() != SetRefusal::None) {
      run.Fail(ExitStatus::NotAnswering, "the module address is too long to send to");
      return false;
    }
    return true;
  });
}

}  // namespace tovik::cli
