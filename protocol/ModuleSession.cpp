#include "protocol/ModuleSession.h"

#include "platform/Encoding.h"
#include "protocol/FrameBuilder.h"
#include "protocol/ReplyText.h"

namespace tovik {

void BlockingPause::Pause(int ms, std::function<void()> then) {
  loop_.Pause(ms);
  then();
}

TimedPause::~TimedPause() {
  for (auto handle : pending_) loop_.Cancel(handle);
}

void TimedPause::Pause(int ms, std::function<void()> then) {
  pending_.push_back(loop_.After(ms, std::move(then)));
}

namespace {

struct TickStep {
  std::uint16_t send;
  std::uint16_t wait;
  Step step;
  std::string command;
  bool watchReply;  // the tick after this one reports "no answer" unless some datagram came
};

// What the tick sends for a send code: the link test, a factory default resend, or a query.
std::optional<TickStep> TickStepOf(std::uint16_t code) {
  const CommandRow& at = LinkTest();
  if (code == at.sendCode)
    return TickStep{code, at.waitCode, {Step::Kind::LinkTest}, at.command, true};
  const CommandRow& def = FactoryDefault();
  if (code == def.sendCode) {
    return TickStep{code, def.waitCode, {Step::Kind::Default}, def.command, true};
  }
  const ParamRow* row = RowOfCode(code);
  if (!row || code != row->sendCode) return std::nullopt;
  return TickStep{
      code, QueryWaitCode(*row), {Step::Kind::Query, row->id}, QueryCommand(*row), false};
}

bool IsWaitCode(std::uint16_t code) {
  if (code == LinkTest().waitCode || code == FactoryDefault().waitCode) return true;
  const ParamRow* row = RowOfCode(code);
  return row && code != row->sendCode;
}

}  // namespace

ParamValue ValueOf(const ParamRow& row, const ReplyText& reply) {
  ParamValue value;
  switch (row.form) {
    case ReplyForm::Digit:
      value.choice = reply.DigitAt(row.valueAt);
      break;
    case ReplyForm::Text:
      value.text = Cp936ToUtf8(reply.ValueFrom(row.valueAt));
      break;
    case ReplyForm::Line:
      value.text = Cp936ToUtf8(reply.LineFrom(row.valueAt));
      break;
    case ReplyForm::Uart: {
      const auto uart = reply.UartValues();
      value.text = Cp936ToUtf8(uart.baud);
      value.dataBits = uart.dataBits;
      value.stopBits = uart.stopBits;
      value.parity = uart.parity;
      break;
    }
  }
  return value;
}

ModuleSession::ModuleSession(SessionStateRef state, SessionChannel& channel, LoopTimer& tick,
                             PausePolicy& pauses, SessionEvents& events,
                             LoopTimer* destinationTimer)
    : state_(state),
      channel_(channel),
      tick_(tick),
      pauses_(pauses),
      events_(events),
      destinationTimer_(destinationTimer) {}

void ModuleSession::PauseThen(int ms, std::function<void()> then) {
  // Nothing is taken in while a pause runs: a blocking pause dispatches nothing anyway, and a timed
  // one must not let a late or repeated answer move the chain twice.
  ++pausing_;
  pauses_.Pause(ms, [this, then = std::move(then)] {
    --pausing_;
    then();
  });
}

void ModuleSession::ReadAll() {
  // Right after a confirmed factory default the module restarts; it is given 2000 ms first.
  tick_.SetInterval(*state_.PendingCommand == pcWaitDefault ? 2000 : 30);
  *state_.PendingCommand = LinkTest().sendCode;
  tick_.SetEnabled(true);
}

void ModuleSession::Query(Param param) {
  tick_.SetInterval(50);
  tick_.SetEnabled(true);
  *state_.PendingCommand = RowOf(param).sendCode;
  *state_.SingleQuery = true;
}

void ModuleSession::StartWriteAll() {
  *state_.WriteAll = true;
}

std::optional<std::string> ModuleSession::SetFrame(const std::string& prefix,
                                                   const std::string& argument,
                                                   SessionChannel::Use use,
                                                   SetRefusal& refusal) const {
  const std::string address = channel_.ModuleAddress(use);
  const bool serial = channel_.Serial();
  auto frame = BuildFrame(prefix + argument, serial, address, channel_.LocalMac());
  if (!frame) {
    refusal = SetRefusal::NotEncodable;
    return std::nullopt;
  }
  if (frame->size() <= kMaxFrameBytes) {
    refusal = SetRefusal::None;
    return frame;
  }
  // Too long: the module address alone, or the value?
  auto bare = BuildFrame(prefix, serial, address, channel_.LocalMac());
  const bool addressTooLong = !bare || bare->size() > kMaxFrameBytes || argument.empty();
  refusal = addressTooLong ? SetRefusal::AddressTooLong : SetRefusal::TooLong;
  return std::nullopt;
}

SetRefusal ModuleSession::Set(Param param, const std::string& argument) {
  const ParamRow& row = RowOf(param);
  SetRefusal refusal = SetRefusal::None;
  auto frame = SetFrame(SetPrefix(row), argument, SessionChannel::Use::Set, refusal);
  if (!frame) return refusal;
  SendSet({Step::Kind::Set, param}, SetWaitCode(row), *frame);
  return SetRefusal::None;
}

SetRefusal ModuleSession::FactoryDefault() {
  const CommandRow& def = tovik::FactoryDefault();
  SetRefusal refusal = SetRefusal::None;
  auto frame = SetFrame(def.command, "", SessionChannel::Use::Default, refusal);
  if (!frame) return refusal;
  SendSet({Step::Kind::Default}, def.waitCode, *frame);
  return SetRefusal::None;
}

// Stores the wait code, reports and sends: the common end of every set and the factory default.
void ModuleSession::SendSet(Step step, std::uint16_t wait, const std::string& frame) {
  channel_.TakeWaiting();
  *state_.PendingCommand = wait;
  events_.Sent(step, SendPath::Direct);
  Transmit(frame);
  // The MAC set makes the module store and restart its network side: its answer comes late.
  if (channel_.Serial()) channel_.CollectAnswer(step == Step{Step::Kind::Set, Param::MAC});
  if (step == Step{Step::Kind::Set, Param::DIP} && destinationTimer_) {
    destinationTimer_->SetEnabled(true);
  }
}

void ModuleSession::Transmit(const std::string& frame) {
  answered_ = false;
  silentTicks_ = 0;
  channel_.Send(frame);
}

void ModuleSession::SendCommand(const std::string& command) {
  // Every caller sends catalogue texts or values already checked; a text that still cannot be
  // encoded is not sent at all rather than sent garbled.
  auto frame = BuildFrame(command, channel_.Serial(),
                          channel_.ModuleAddress(SessionChannel::Use::Query), channel_.LocalMac());
  if (frame) Transmit(*frame);
}

void ModuleSession::Tick() {
  tick_.SetEnabled(false);
  tick_.SetInterval(150);
  if (*state_.AckPending) {
    *state_.AckPending = false;
    events_.NoAnswer();
    events_.ChainDone(Failure::NoAnswer);
    return;
  }
  if (!channel_.Open() && !channel_.Serial()) {
    events_.ChannelDown();
    events_.ChainDone(Failure::ChannelDown);
    return;
  }
  if (silenceTicks_ > 0 && !ResendOrGiveUpAfterSilence()) return;
  if (auto step = TickStepOf(*state_.PendingCommand)) {
    channel_.TakeWaiting();
    SendCommand(step->command);
    *state_.PendingCommand = step->wait;
    events_.Sent(step->step, SendPath::Tick);
    if (step->watchReply) *state_.AckPending = true;
  }
  if (channel_.Serial()) {
    channel_.CollectAnswer(false);
  } else {
    tick_.SetEnabled(true);
  }
}

// A query that waits on and on: resent (counted with the bad answers), or given up. False when the
// chain ended.
bool ModuleSession::ResendOrGiveUpAfterSilence() {
  const ParamRow* row = RowOfCode(*state_.PendingCommand);
  if (!row || *state_.PendingCommand != QueryWaitCode(*row) || answered_) return true;
  if (++silentTicks_ < silenceTicks_) return true;
  silentTicks_ = 0;
  return RetryOrGiveUp({Step::Kind::Query, row->id}, row->sendCode, Failure::NoAnswer);
}

void ModuleSession::Receive(const std::string& text) {
  // Any answer at all means the module is there: the next tick does not report silence.
  NoteAnswer();
  if (Pausing() || answered_) return;
  // On UDP the next tick comes 30 ms after any answer, so a read-all runs at the module's pace.
  if (tick_.Enabled() && !channel_.Serial()) {
    tick_.SetEnabled(false);
    tick_.SetInterval(30);
    tick_.SetEnabled(true);
  }
  const ReplyText reply(text);
  const std::uint16_t code = *state_.PendingCommand;
  if (IsWaitCode(code)) answered_ = true;
  if (code == LinkTest().waitCode) {
    InterpretQuery({Step::Kind::LinkTest}, RowOf(Param::Model).sendCode, LinkTest().sendCode, "OK",
                   reply);
  } else if (code == tovik::FactoryDefault().waitCode) {
    InterpretDefault(reply.Contains("OK"));
  } else if (const ParamRow* row = RowOfCode(code)) {
    if (code == QueryWaitCode(*row) && row->id == Param::Version) {
      InterpretVersion(reply);
    } else if (code == QueryWaitCode(*row)) {
      const auto next = static_cast<std::size_t>(row->id) + 1;
      const std::string keyword = std::string("+") + row->keyword;
      InterpretQuery({Step::Kind::Query, row->id}, Catalogue()[next].sendCode, row->sendCode,
                     keyword.c_str(), reply);
    } else if (code == SetWaitCode(*row)) {
      InterpretSet(*row, reply.Contains("OK"));
    }
  }
}

// A bad answer (or, for callers that resend, a silence): ask again up to three times, then give up.
// True when the step is asked again.
bool ModuleSession::RetryOrGiveUp(Step step, std::uint16_t resend, Failure failure) {
  if (*state_.ReplyErrorCount < 3) {
    ++*state_.ReplyErrorCount;
    *state_.PendingCommand = resend;
    return true;
  }
  *state_.ReplyErrorCount = 0;
  tick_.SetEnabled(false);
  events_.StepDone(step, false);
  if (failure == Failure::TooManyErrors) events_.GaveUp();
  events_.ChainDone(failure);
  return false;
}

void ModuleSession::InterpretQuery(Step step, std::uint16_t next, std::uint16_t resend,
                                   const char* keyword, const ReplyText& reply) {
  // On the serial channel the tick does not re-arm itself; the answer lets the chain go on.
  if (channel_.Serial()) tick_.SetEnabled(true);
  if (!reply.Contains(keyword)) {
    RetryOrGiveUp(step, resend, Failure::TooManyErrors);
    return;
  }
  if (step.kind == Step::Kind::Query)
    events_.ValueRead(step.param, ValueOf(RowOf(step.param), reply));
  *state_.ReplyErrorCount = 0;
  bool single = false;
  if (step.kind == Step::Kind::LinkTest || !*state_.SingleQuery) {
    // The link test belongs to read-all only, so it goes on whatever SingleQuery says.
    *state_.PendingCommand = next;
  } else {
    *state_.SingleQuery = false;
    single = true;
  }
  events_.StepDone(step, true);
  if (single) events_.ChainDone(Failure::None);
}

void ModuleSession::InterpretVersion(const ReplyText& reply) {
  const Step step{Step::Kind::Query, Param::Version};
  if (channel_.Serial()) tick_.SetEnabled(true);
  if (!reply.Contains("+VER")) {
    tick_.SetEnabled(false);
    events_.StepDone(step, false);
    events_.ChainDone(Failure::Refused);
    return;
  }
  events_.ValueRead(Param::Version, ValueOf(RowOf(Param::Version), reply));
  events_.StepDone(step, true);
  *state_.SingleQuery = false;
  tick_.SetEnabled(false);
  events_.ChainDone(Failure::None);
}

void ModuleSession::InterpretDefault(bool ok) {
  auto judge = [this, ok] {
    if (!ok) {
      RetryOrGiveUp({Step::Kind::Default}, tovik::FactoryDefault().sendCode,
                    Failure::TooManyErrors);
      return;
    }
    *state_.ReplyErrorCount = 0;
    events_.StepDone({Step::Kind::Default}, true);
    // The module restarts with its defaults; read-all then begins after its own 2000 ms.
    PauseThen(3000, [this] { events_.DefaultDone(); });
  };
  if (channel_.Serial()) {
    tick_.SetEnabled(true);
    PauseThen(1000, judge);
  } else {
    judge();
  }
}

void ModuleSession::InterpretSet(const ParamRow& row, bool ok) {
  const Step step{Step::Kind::Set, row.id};
  if (row.id == Param::DIP && destinationTimer_) destinationTimer_->SetEnabled(false);
  if (!ok) {
    *state_.WriteAll = false;
    tick_.SetEnabled(false);
    events_.StepDone(step, false);
    events_.ChainDone(Failure::Refused);
    return;
  }
  events_.StepDone(step, true);
  tick_.SetEnabled(false);
  if (row.id == Param::UART) {
    if (channel_.Serial()) events_.FollowBaudRate();
    *state_.WriteAll = false;
    tick_.SetEnabled(false);
    events_.ChainDone(Failure::None);
    return;
  }
  if (row.id == Param::MAC) {
    *state_.WriteAll = false;
    tick_.SetEnabled(false);
    if (!channel_.Serial()) events_.ModuleAddressChanged();
    events_.ChainDone(Failure::None);
    return;
  }
  const auto next = NextOneKey(row.id);
  if (*state_.WriteAll && next) {
    // The module needs a moment to store one parameter before it takes the next.
    PauseThen(300, [this, next] { events_.ChainNext(*next); });
  } else {
    events_.ChainDone(Failure::None);
  }
}

}  // namespace tovik
