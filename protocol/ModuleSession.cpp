#include "protocol/ModuleSession.h"

#include <algorithm>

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

// The transmit tick's pace: the first tick of a read-all and the tick after any answer (so that a
// read-all runs at the module's pace), the first tick of a single query, and the tick after a
// frame, which finds an answer missing.
constexpr int kNextStepMs = 30;
constexpr int kSingleQueryMs = 50;
// The designed pauses: the module stores one parameter before it takes the next; after a factory
// default the serial line's answer is judged a moment later, and the module restarts; a read-all
// that follows a confirmed default first gives the module its own time to come up.
constexpr int kStoreMs = 300;
constexpr int kDefaultJudgeMs = 1000;
constexpr int kDefaultRestartMs = 3000;
constexpr int kAfterDefaultMs = 2000;

// What the tick sends for a step: the link test, a factory default again, or a query.
std::string TickCommand(Step step) {
  switch (step.kind) {
    case Step::Kind::LinkTest:
      return LinkTest().command;
    case Step::Kind::Default:
      return FactoryDefault().command;
    case Step::Kind::Query:
      return QueryCommand(RowOf(step.param));
    case Step::Kind::Set:
      break;
  }
  return {};
}

bool IsWait(const std::optional<PendingStep>& pending) {
  return pending && pending->phase == Phase::Wait;
}

// The first query of the read-all chain, and the one after `param`'s (the version's ends it).
PendingStep FirstQuery() {
  return PendingStep::Send(Step::QueryOf(Catalogue().front().id));
}
PendingStep QueryAfter(Param param) {
  return PendingStep::Send(Step::QueryOf(Catalogue()[static_cast<std::size_t>(param) + 1].id));
}

// Whether the reply carries the answer of a query ("+", a parameter's keyword and its separator)
// other than the one named `except` (none: any). No keyword is a part of another's "+" form ("+IP"
// is not in "+DIP").
bool NamesKeyword(const ReplyText& reply, const char* except) {
  for (const auto& row : Catalogue()) {
    if (except && std::string_view(row.keyword) == except) continue;
    if (reply.Answers(row.keyword)) return true;
  }
  return false;
}

// A set's OK: no query answer in it.
bool BareOk(const ReplyText& reply) {
  return reply.Acknowledges() && !NamesKeyword(reply, nullptr);
}

}  // namespace

std::optional<ParamValue> ValueOf(const ParamRow& row, const ReplyText& reply) {
  const auto raw = reply.ValueOf(row.keyword);
  if (!raw) return std::nullopt;
  ParamValue value;
  switch (row.form) {
    case ReplyForm::Digit: {
      const auto digit = ReplyText::Digit(*raw);
      if (!digit) return std::nullopt;
      value.choice = *digit;
      break;
    }
    case ReplyForm::Text:
      value.text = Cp936ToUtf8(ReplyText::Cut(*raw));
      break;
    case ReplyForm::Line:
      value.text = Cp936ToUtf8(std::string(*raw));
      break;
    case ReplyForm::Uart: {
      const auto uart = ReplyText::UartOf(*raw);
      if (!uart) return std::nullopt;
      value.text = Cp936ToUtf8(uart->baud);
      value.dataBits = uart->dataBits;
      value.stopBits = uart->stopBits;
      value.parity = uart->parity;
      break;
    }
  }
  return value;
}

bool Holds(const ParamRow& row, const ParamValue& value, const std::string& argument) {
  switch (row.form) {
    case ReplyForm::Digit:
      return argument.size() == 1 && value.choice == argument[0] - '0';
    case ReplyForm::Text:
    case ReplyForm::Line:
      return value.text == argument;
    case ReplyForm::Uart:
      return value.text + "," + std::to_string(value.dataBits) + "," +
                 std::to_string(value.stopBits) + "," + std::to_string(value.parity) ==
             argument;
  }
  return false;
}

ModuleSession::ModuleSession(SessionChannel& channel, LoopTimer& tick, PausePolicy& pauses,
                             SessionEvents& events, LoopTimer* destinationTimer)
    : channel_(channel),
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

// Every step put in hand ends a search.
void ModuleSession::Store(PendingStep pending) {
  pending_ = pending;
  searching_ = false;
}

// Whether the answer to a step of `kind` is awaited.
bool ModuleSession::Waits(Step::Kind kind) const {
  return IsWait(pending_) && pending_->step.kind == kind;
}

void ModuleSession::Search() {
  pending_.reset();
  searching_ = true;
}

void ModuleSession::Abandon() {
  pending_.reset();
  searching_ = false;
  ackPending_ = writeAll_ = singleQuery_ = confirming_ = answered_ = false;
  replyErrorCount_ = 0;
  silentTicks_ = setResends_ = 0;
  lastSet_.reset();
}

void ModuleSession::ReadAll() {
  // Right after a confirmed factory default the module restarts; it is given time first.
  const bool afterDefault = pending_ == PendingStep::Wait({Step::Kind::Default});
  tick_.SetInterval(afterDefault ? kAfterDefaultMs : kNextStepMs);
  Store(PendingStep::Send({Step::Kind::LinkTest}));
  tick_.SetEnabled(true);
}

void ModuleSession::Query(Param param) {
  tick_.SetInterval(kSingleQueryMs);
  tick_.SetEnabled(true);
  Store(PendingStep::Send(Step::QueryOf(param)));
  singleQuery_ = true;
}

void ModuleSession::StartWriteAll() {
  writeAll_ = true;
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
  setResends_ = 0;
  SendSet(Step::SetOf(param), *frame, argument);
  return SetRefusal::None;
}

SetRefusal ModuleSession::FactoryDefault() {
  const CommandRow& def = tovik::FactoryDefault();
  SetRefusal refusal = SetRefusal::None;
  auto frame = SetFrame(def.command, "", SessionChannel::Use::Default, refusal);
  if (!frame) return refusal;
  SendSet({Step::Kind::Default}, *frame, {});
  return SetRefusal::None;
}

// Waits for the step's answer, reports and sends: the common end of every set and the factory
// default.
void ModuleSession::SendSet(Step step, const std::string& frame, const std::string& argument) {
  channel_.TakeWaiting();
  Store(PendingStep::Wait(step));
  confirming_ = false;
  lastSet_ = SentSet{step, frame, argument};
  events_.Sent(step, SendPath::Direct);
  if (step.kind == Step::Kind::Set) channel_.SetSent(step.param, argument);
  Transmit(frame);
  // A caller that cannot wait for an operator watches for the OK with the tick: a set whose OK is
  // lost is followed by a query of the field, a factory default by the default again. (Over the
  // serial line the collection reports the silence.)
  if (silenceTicks_ > 0 && !channel_.Serial()) {
    tick_.SetInterval(kSilenceTickMs);
    tick_.SetEnabled(true);
  }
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
  tick_.SetInterval(kSilenceTickMs);
  // A caller that resends after a silence waits for the link test's and the default's answers as
  // for a query's.
  const bool waitsOnSilence = silenceTicks_ > 0 && !answered_ &&
                              (Waits(Step::Kind::LinkTest) || Waits(Step::Kind::Default));
  if (ackPending_ && !waitsOnSilence) {
    ackPending_ = false;
    events_.NoAnswer();
    events_.ChainDone(Failure::NoAnswer);
    return;
  }
  if (!channel_.Open() && !channel_.Serial()) {
    events_.ChannelDown();
    events_.ChainDone(Failure::ChannelDown);
    return;
  }
  if (silenceTicks_ > 0 && !channel_.Serial() && !ResendOrGiveUpAfterSilence()) return;
  if (pending_ && pending_->phase == Phase::Send) {
    const Step step = pending_->step;
    channel_.TakeWaiting();
    SendCommand(TickCommand(step));
    Store(PendingStep::Wait(step));
    events_.Sent(step, SendPath::Tick);
    // The link test and a default sent again: the next tick reports silence unless some datagram
    // came.
    if (step.kind != Step::Kind::Query) ackPending_ = true;
  }
  if (channel_.Serial()) {
    channel_.CollectAnswer(false);
  } else {
    tick_.SetEnabled(true);
  }
}

// A query or the link test that waits on and on: resent (counted with the bad answers), or given
// up; a set whose OK does not come: its field queried. False when the chain ended.
bool ModuleSession::ResendOrGiveUpAfterSilence() {
  if (answered_ || !IsWait(pending_)) return true;
  const Step step = pending_->step;
  // The link test is asked again. So is the factory default: the module restores the same values
  // however often it is asked, and no query can tell whether a lost default took, since the
  // module's own factory values are known to nobody but the module.
  if (step.kind == Step::Kind::LinkTest || step.kind == Step::Kind::Default) {
    if (++silentTicks_ < silenceTicks_) return true;
    silentTicks_ = 0;
    if (RetryOrGiveUp(step, Failure::NoAnswer)) return true;
    ackPending_ = false;
    return false;
  }
  const bool set = step.kind == Step::Kind::Set && lastSet_ && lastSet_->step == step;
  if (step.kind != Step::Kind::Query && !set) return true;
  if (++silentTicks_ < silenceTicks_) return true;
  silentTicks_ = 0;
  if (set) {
    ConfirmLostSet(RowOf(step.param));
    return true;
  }
  return RetryOrGiveUp(step, Failure::NoAnswer);
}

void ModuleSession::NothingCollected(int waitedMs) {
  const auto pending = pending_;
  if (silenceTicks_ == 0 || Pausing() || answered_ || !IsWait(pending)) return;
  // A serial collection stands for as many ticks of silence as it waited (at least one, which the
  // count below adds).
  silentTicks_ += std::max(1, waitedMs / kSilenceTickMs) - 1;
  if (!ResendOrGiveUpAfterSilence()) return;
  if (pending_ != pending) {
    // A resend or a query of the set's field: the tick sends it.
    tick_.SetInterval(kSilenceTickMs);
    tick_.SetEnabled(true);
  } else {
    channel_.CollectAnswer(false);  // a late answer is still taken
  }
}

// The set's OK did not come: the tick asks the module what the field holds, and the answer
// decides whether the set took.
void ModuleSession::ConfirmLostSet(const ParamRow& row) {
  confirming_ = true;
  Store(PendingStep::Send(Step::QueryOf(row.id)));
}

void ModuleSession::InterpretConfirmation(const ParamRow& row, const ReplyText& reply) {
  if (channel_.Serial()) tick_.SetEnabled(true);
  const auto value = ValueOf(row, reply);
  if (!value) {
    if (!RetryOrGiveUp(Step::QueryOf(row.id), Failure::TooManyErrors)) {
      confirming_ = false;
    }
    return;
  }
  confirming_ = false;
  replyErrorCount_ = 0;
  const SentSet set = *lastSet_;
  if (Holds(row, *value, set.argument)) {
    Store(PendingStep::Wait(set.step));
    InterpretSet(row, true);
    return;
  }
  // The set never reached the module (or it did not store it): sent again, now that the query
  // has said so, a few times at most.
  if (setResends_ < 3) {
    ++setResends_;
    SendSet(set.step, set.frame, set.argument);
    return;
  }
  InterpretSet(row, false);
}

// An answer no command of this session asked for: another program talks to the module. A query
// (or the link test) is asked again within its tries; a set or the factory default waits on.
bool ModuleSession::Foreign(const ReplyText& reply) const {
  if (channel_.Serial() || !IsWait(pending_)) return false;
  const Step step = pending_->step;
  if (step.kind != Step::Kind::Query) return NamesKeyword(reply, nullptr);
  const char* keyword = RowOf(step.param).keyword;
  if (reply.Answers(keyword)) return false;
  return NamesKeyword(reply, keyword) || reply.Acknowledges();
}

void ModuleSession::TakeForeign() {
  ++foreignAnswers_;
  events_.ForeignAnswer();
  if (Waits(Step::Kind::LinkTest)) {
    answered_ = true;
    RetryOrGiveUp(pending_->step, Failure::TooManyErrors);
    return;
  }
  if (Waits(Step::Kind::Query)) {
    answered_ = true;
    if (channel_.Serial()) tick_.SetEnabled(true);
    RetryOrGiveUp(pending_->step, Failure::TooManyErrors);
  }
}

void ModuleSession::Receive(const std::string& text) {
  // Any answer at all means the module is there: the next tick does not report silence.
  NoteAnswer();
  if (Pausing() || answered_) return;
  // On UDP the next tick comes 30 ms after any answer, so a read-all runs at the module's pace.
  if (tick_.Enabled() && !channel_.Serial()) {
    tick_.SetEnabled(false);
    tick_.SetInterval(kNextStepMs);
    tick_.SetEnabled(true);
  }
  const ReplyText reply(text);
  if (!IsWait(pending_)) return;
  if (confirming_ && BareOk(reply)) {
    // The lost OK, come late after all: the query's answer is still awaited.
    if (channel_.Serial()) channel_.CollectAnswer(false);
    return;
  }
  if (Foreign(reply)) {
    TakeForeign();
    return;
  }
  answered_ = true;
  const Step step = pending_->step;
  switch (step.kind) {
    case Step::Kind::LinkTest:
      InterpretQuery(step, FirstQuery(), reply);
      break;
    case Step::Kind::Default:
      InterpretDefault(reply.Acknowledges());
      break;
    case Step::Kind::Query:
      if (confirming_ && lastSet_ && lastSet_->step == Step::SetOf(step.param)) {
        InterpretConfirmation(RowOf(step.param), reply);
      } else if (step.param == Param::Version) {
        InterpretVersion(reply);
      } else {
        InterpretQuery(step, QueryAfter(step.param), reply);
      }
      break;
    case Step::Kind::Set:
      InterpretSet(RowOf(step.param), reply.Acknowledges());
      break;
  }
}

// A bad answer (or, for callers that resend, a silence): ask again up to three times, then give up.
// True when the step is asked again.
bool ModuleSession::RetryOrGiveUp(Step step, Failure failure) {
  if (replyErrorCount_ < 3) {
    ++replyErrorCount_;
    Store(PendingStep::Send(step));
    return true;
  }
  replyErrorCount_ = 0;
  tick_.SetEnabled(false);
  events_.StepDone(step, false);
  if (failure == Failure::TooManyErrors) events_.GaveUp();
  events_.ChainDone(failure);
  return false;
}

void ModuleSession::InterpretQuery(Step step, PendingStep next, const ReplyText& reply) {
  // On the serial channel the tick does not re-arm itself; the answer lets the chain go on.
  if (channel_.Serial()) tick_.SetEnabled(true);
  // The link test wants an OK; a query its answer, read whole: one that does not read is a bad
  // answer like a missing one.
  std::optional<ParamValue> value;
  if (step.kind == Step::Kind::Query) value = ValueOf(RowOf(step.param), reply);
  if (step.kind == Step::Kind::Query ? !value : !reply.Acknowledges()) {
    RetryOrGiveUp(step, Failure::TooManyErrors);
    return;
  }
  if (value) events_.ValueRead(step.param, *value);
  replyErrorCount_ = 0;
  bool single = false;
  if (step.kind == Step::Kind::LinkTest || !singleQuery_) {
    // The link test belongs to read-all only, so it goes on whatever SingleQuery says.
    Store(next);
  } else {
    singleQuery_ = false;
    single = true;
  }
  events_.StepDone(step, true);
  if (single) events_.ChainDone(Failure::None);
}

void ModuleSession::InterpretVersion(const ReplyText& reply) {
  const Step step{Step::Kind::Query, Param::Version};
  if (channel_.Serial()) tick_.SetEnabled(true);
  const auto value = ValueOf(RowOf(Param::Version), reply);
  if (!value) {
    tick_.SetEnabled(false);
    events_.StepDone(step, false);
    events_.ChainDone(Failure::Refused);
    return;
  }
  events_.ValueRead(Param::Version, *value);
  events_.StepDone(step, true);
  singleQuery_ = false;
  tick_.SetEnabled(false);
  events_.ChainDone(Failure::None);
}

void ModuleSession::InterpretDefault(bool ok) {
  auto judge = [this, ok] {
    if (!ok) {
      RetryOrGiveUp({Step::Kind::Default}, Failure::TooManyErrors);
      return;
    }
    replyErrorCount_ = 0;
    // The tick that watched for the OK has nothing more to watch.
    if (silenceTicks_ > 0 && !channel_.Serial()) tick_.SetEnabled(false);
    events_.StepDone({Step::Kind::Default}, true);
    // The module restarts with its defaults; read-all then begins after its own time.
    PauseThen(kDefaultRestartMs, [this] { events_.DefaultDone(); });
  };
  if (channel_.Serial()) {
    tick_.SetEnabled(true);
    PauseThen(kDefaultJudgeMs, judge);
  } else {
    judge();
  }
}

void ModuleSession::InterpretSet(const ParamRow& row, bool ok) {
  const Step step = Step::SetOf(row.id);
  if (row.id == Param::DIP && destinationTimer_) destinationTimer_->SetEnabled(false);
  if (!ok) {
    writeAll_ = false;
    tick_.SetEnabled(false);
    events_.StepDone(step, false);
    events_.ChainDone(Failure::Refused);
    return;
  }
  events_.StepDone(step, true);
  tick_.SetEnabled(false);
  if (lastSet_ && lastSet_->step == step) channel_.SetTaken(row.id, lastSet_->argument);
  if (row.id == Param::UART && channel_.Serial()) events_.FollowBaudRate();
  if (row.id == Param::MAC) {
    writeAll_ = false;
    if (!channel_.Serial()) events_.ModuleAddressChanged();
    events_.ChainDone(Failure::None);
    return;
  }
  const auto next = NextOneKey(row.id);
  if (writeAll_ && next) {
    // The module needs a moment to store one parameter before it takes the next.
    PauseThen(kStoreMs, [this, next] { events_.ChainNext(*next); });
    return;
  }
  // The one-key write ends with the last row it stores.
  if (row.id == kLastOneKey) writeAll_ = false;
  events_.ChainDone(Failure::None);
}

}  // namespace tovik
