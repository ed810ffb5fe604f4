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
  setResends_ = 0;
  SendSet({Step::Kind::Set, param}, SetWaitCode(row), *frame, argument);
  return SetRefusal::None;
}

SetRefusal ModuleSession::FactoryDefault() {
  const CommandRow& def = tovik::FactoryDefault();
  SetRefusal refusal = SetRefusal::None;
  auto frame = SetFrame(def.command, "", SessionChannel::Use::Default, refusal);
  if (!frame) return refusal;
  SendSet({Step::Kind::Default}, def.waitCode, *frame, {});
  return SetRefusal::None;
}

// Stores the wait code, reports and sends: the common end of every set and the factory default.
void ModuleSession::SendSet(Step step, std::uint16_t wait, const std::string& frame,
                            const std::string& argument) {
  channel_.TakeWaiting();
  *state_.PendingCommand = wait;
  confirming_ = false;
  lastSet_ = SentSet{step, wait, frame, argument};
  events_.Sent(step, SendPath::Direct);
  if (step.kind == Step::Kind::Set) channel_.SetSent(step.param, argument);
  Transmit(frame);
  // A caller that cannot wait for an operator watches for the OK with the tick: a set whose OK is
  // lost is followed by a query of the field, a factory default by the default again. (Over the
  // serial line the collection reports the silence.)
  if (silenceTicks_ > 0 && !channel_.Serial()) {
    tick_.SetInterval(150);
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
  tick_.SetInterval(150);
  // A caller that resends after a silence waits for the link test's and the default's answers as
  // for a query's.
  const std::uint16_t code = *state_.PendingCommand;
  const bool waitsOnSilence =
      silenceTicks_ > 0 && !answered_ &&
      (code == LinkTest().waitCode || code == tovik::FactoryDefault().waitCode);
  if (*state_.AckPending && !waitsOnSilence) {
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
  if (silenceTicks_ > 0 && !channel_.Serial() && !ResendOrGiveUpAfterSilence()) return;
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

// A query or the link test that waits on and on: resent (counted with the bad answers), or given
// up; a set whose OK does not come: its field queried. False when the chain ended.
bool ModuleSession::ResendOrGiveUpAfterSilence() {
  if (answered_) return true;
  const std::uint16_t code = *state_.PendingCommand;
  // The link test is asked again. So is the factory default: the module restores the same values
  // however often it is asked, and no query can tell whether a lost default took, since the
  // module's own factory values are known to nobody but the module.
  for (const CommandRow* command : {&LinkTest(), &tovik::FactoryDefault()}) {
    if (code != command->waitCode) continue;
    if (++silentTicks_ < silenceTicks_) return true;
    silentTicks_ = 0;
    const Step step{command == &LinkTest() ? Step::Kind::LinkTest : Step::Kind::Default};
    if (RetryOrGiveUp(step, command->sendCode, Failure::NoAnswer)) return true;
    *state_.AckPending = false;
    return false;
  }
  const ParamRow* row = RowOfCode(code);
  if (!row) return true;
  const bool query = code == QueryWaitCode(*row);
  const bool set =
      code == SetWaitCode(*row) && lastSet_ && lastSet_->step == Step{Step::Kind::Set, row->id};
  if (!query && !set) return true;
  if (++silentTicks_ < silenceTicks_) return true;
  silentTicks_ = 0;
  if (set) {
    ConfirmLostSet(*row);
    return true;
  }
  return RetryOrGiveUp({Step::Kind::Query, row->id}, row->sendCode, Failure::NoAnswer);
}

void ModuleSession::NothingCollected(int waitedMs) {
  const std::uint16_t code = *state_.PendingCommand;
  if (silenceTicks_ == 0 || Pausing() || answered_ || !IsWaitCode(code)) return;
  // A serial collection stands for as many ticks of silence as it waited (at least one, which the
  // count below adds).
  silentTicks_ += std::max(1, waitedMs / kSilenceTickMs) - 1;
  if (!ResendOrGiveUpAfterSilence()) return;
  if (*state_.PendingCommand != code) {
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
  *state_.PendingCommand = row.sendCode;
}

void ModuleSession::InterpretConfirmation(const ParamRow& row, const ReplyText& reply) {
  if (channel_.Serial()) tick_.SetEnabled(true);
  const auto value = ValueOf(row, reply);
  if (!value) {
    if (!RetryOrGiveUp({Step::Kind::Query, row.id}, row.sendCode, Failure::TooManyErrors)) {
      confirming_ = false;
    }
    return;
  }
  confirming_ = false;
  *state_.ReplyErrorCount = 0;
  const SentSet set = *lastSet_;
  if (Holds(row, *value, set.argument)) {
    *state_.PendingCommand = set.wait;
    InterpretSet(row, true);
    return;
  }
  // The set never reached the module (or it did not store it): sent again, now that the query
  // has said so, a few times at most.
  if (setResends_ < 3) {
    ++setResends_;
    SendSet(set.step, set.wait, set.frame, set.argument);
    return;
  }
  InterpretSet(row, false);
}

// An answer no command of this session asked for: another program talks to the module. A query
// (or the link test) is asked again within its tries; a set or the factory default waits on.
bool ModuleSession::Foreign(std::uint16_t code, const ReplyText& reply) const {
  if (channel_.Serial()) return false;
  if (code == LinkTest().waitCode || code == tovik::FactoryDefault().waitCode) {
    return NamesKeyword(reply, nullptr);
  }
  const ParamRow* row = RowOfCode(code);
  if (!row) return false;
  if (code == SetWaitCode(*row)) return NamesKeyword(reply, nullptr);
  if (code != QueryWaitCode(*row)) return false;
  if (reply.Answers(row->keyword)) return false;
  return NamesKeyword(reply, row->keyword) || reply.Acknowledges();
}

void ModuleSession::TakeForeign() {
  ++foreignAnswers_;
  events_.ForeignAnswer();
  const std::uint16_t code = *state_.PendingCommand;
  if (code == LinkTest().waitCode) {
    answered_ = true;
    RetryOrGiveUp({Step::Kind::LinkTest}, LinkTest().sendCode, Failure::TooManyErrors);
    return;
  }
  const ParamRow* row = RowOfCode(code);
  if (row && code == QueryWaitCode(*row)) {
    answered_ = true;
    if (channel_.Serial()) tick_.SetEnabled(true);
    RetryOrGiveUp({Step::Kind::Query, row->id}, row->sendCode, Failure::TooManyErrors);
  }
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
  if (confirming_ && IsWaitCode(code) && BareOk(reply)) {
    // The lost OK, come late after all: the query's answer is still awaited.
    if (channel_.Serial()) channel_.CollectAnswer(false);
    return;
  }
  if (IsWaitCode(code) && Foreign(code, reply)) {
    TakeForeign();
    return;
  }
  if (IsWaitCode(code)) answered_ = true;
  if (code == LinkTest().waitCode) {
    InterpretQuery({Step::Kind::LinkTest}, RowOf(Param::Model).sendCode, LinkTest().sendCode,
                   reply);
  } else if (code == tovik::FactoryDefault().waitCode) {
    InterpretDefault(reply.Acknowledges());
  } else if (const ParamRow* row = RowOfCode(code)) {
    if (code == QueryWaitCode(*row) && confirming_ && lastSet_ &&
        lastSet_->step == Step{Step::Kind::Set, row->id}) {
      InterpretConfirmation(*row, reply);
    } else if (code == QueryWaitCode(*row) && row->id == Param::Version) {
      InterpretVersion(reply);
    } else if (code == QueryWaitCode(*row)) {
      const auto next = static_cast<std::size_t>(row->id) + 1;
      InterpretQuery({Step::Kind::Query, row->id}, Catalogue()[next].sendCode, row->sendCode,
                     reply);
    } else if (code == SetWaitCode(*row)) {
      InterpretSet(*row, reply.Acknowledges());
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
                                   const ReplyText& reply) {
  // On the serial channel the tick does not re-arm itself; the answer lets the chain go on.
  if (channel_.Serial()) tick_.SetEnabled(true);
  // The link test wants an OK; a query its answer, read whole: one that does not read is a bad
  // answer like a missing one.
  std::optional<ParamValue> value;
  if (step.kind == Step::Kind::Query) value = ValueOf(RowOf(step.param), reply);
  if (step.kind == Step::Kind::Query ? !value : !reply.Acknowledges()) {
    RetryOrGiveUp(step, resend, Failure::TooManyErrors);
    return;
  }
  if (value) events_.ValueRead(step.param, *value);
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
  const auto value = ValueOf(RowOf(Param::Version), reply);
  if (!value) {
    tick_.SetEnabled(false);
    events_.StepDone(step, false);
    events_.ChainDone(Failure::Refused);
    return;
  }
  events_.ValueRead(Param::Version, *value);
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
    // The tick that watched for the OK has nothing more to watch.
    if (silenceTicks_ > 0 && !channel_.Serial()) tick_.SetEnabled(false);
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
  if (lastSet_ && lastSet_->step == step) channel_.SetTaken(row.id, lastSet_->argument);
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
