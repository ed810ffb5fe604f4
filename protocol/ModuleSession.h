#pragma once
// A module session: the conversation with one module over one channel. It alone holds the step in
// hand and how far it has come, the count of bad answers and the chain flags (its owner reads them,
// never writes them), drives the transmit tick, interprets the module's answers, and reports what
// happened as typed events. It knows nothing of controls, texts or boxes: the window turns its
// events into field updates, log lines and boxes, the command line into results.
//
// Flow: an operation (ReadAll, Query, Set, StartWriteAll, FactoryDefault) puts a step in hand to be
// sent and starts the tick, or sends at once; Tick() sends the step in hand and waits for its
// answer; Receive() takes the module's answer, reports the value and the step's end and moves on
// (next row's query, resend, next parameter of the write chain, or the end).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/LoopTimer.h"
#include "protocol/Catalogue.h"

namespace tovik {

class ReplyText;

// Where a session's frames go and how answers are collected.
class SessionChannel {
 public:
  // Which module address a frame carries: the window reads it afresh for queries and sets, and
  // sends the factory default to the module last chosen.
  enum class Use { Query, Set, Default };
  virtual ~SessionChannel() = default;
  virtual bool Serial() const = 0;
  // UDP: the socket is open (a closed one refuses every query).
  virtual bool Open() const = 0;
  virtual std::string ModuleAddress(Use use) const = 0;
  virtual std::string LocalMac() const = 0;
  virtual void Send(const std::string& frame) = 0;
  // Serial: collect the answer after the collection interval (`late`: the module restarts its
  // network side first, so give it longer). UDP answers arrive by themselves.
  virtual void CollectAnswer(bool late) = 0;
  // Called before each frame is sent: the channel delivers now whatever already arrived, so that
  // an answer that came before the frame is never taken for the frame's answer.
  virtual void TakeWaiting() {}
  // A set went out, and a set was acknowledged: a module-IP or DHCP set may move the module to
  // another address, from which its answers then come.
  virtual void SetSent(Param, const std::string& /*argument*/) {}
  virtual void SetTaken(Param, const std::string& /*argument*/) {}
};

// The designed pauses between commands (300 ms between writes, 1000 and 3000 ms around a factory
// default). The window blocks, as the module's timing was designed around; a caller that runs
// several sessions waits by timer so the others go on.
class PausePolicy {
 public:
  virtual ~PausePolicy() = default;
  virtual void Pause(int ms, std::function<void()> then) = 0;
};
class BlockingPause : public PausePolicy {
 public:
  explicit BlockingPause(EventLoop& loop) : loop_(loop) {}
  void Pause(int ms, std::function<void()> then) override;

 private:
  EventLoop& loop_;
};
class TimedPause : public PausePolicy {
 public:
  explicit TimedPause(EventLoop& loop) : loop_(loop) {}
  ~TimedPause() override;
  void Pause(int ms, std::function<void()> then) override;

 private:
  EventLoop& loop_;
  std::vector<EventLoop::Handle> pending_;
};

// One step of a conversation: a catalogue row's query or set, or one of the two commands that are
// no parameter.
struct Step {
  enum class Kind : std::uint8_t { LinkTest, Query, Set, Default } kind;
  Param param = Param::Model;  // Query and Set
  bool operator==(const Step&) const = default;
  static constexpr Step QueryOf(Param param) { return {Kind::Query, param}; }
  static constexpr Step SetOf(Param param) { return {Kind::Set, param}; }
};

// How far the step in hand has come: the next tick sends it, or its answer is awaited (a set's
// answer when the step is a set; sets and the factory default are sent at once, never by the tick,
// but a default answered wrongly is sent again by it).
enum class Phase : std::uint8_t { Send, Wait };
struct PendingStep {
  Step step;
  Phase phase;
  bool operator==(const PendingStep&) const = default;
  static constexpr PendingStep Send(Step step) { return {step, Phase::Send}; }
  static constexpr PendingStep Wait(Step step) { return {step, Phase::Wait}; }
};

// Every step a session can have in hand, and none (nullopt): what a test or fuzz target walks the
// receive path through.
constexpr std::size_t kPendingStepCount = [] {
  std::size_t n = 1 + 2 + 2;  // none; the link test and the default, sent and awaited
  for (const auto& row : Catalogue()) n += Settable(row) ? 3 : 2;
  return n;
}();
constexpr std::array<std::optional<PendingStep>, kPendingStepCount> AllPendingSteps() {
  std::array<std::optional<PendingStep>, kPendingStepCount> all{};
  std::size_t n = 1;
  for (Step step : {Step{Step::Kind::LinkTest}, Step{Step::Kind::Default}}) {
    all[n++] = PendingStep::Send(step);
    all[n++] = PendingStep::Wait(step);
  }
  for (const auto& row : Catalogue()) {
    all[n++] = PendingStep::Send(Step::QueryOf(row.id));
    all[n++] = PendingStep::Wait(Step::QueryOf(row.id));
    if (Settable(row)) all[n++] = PendingStep::Wait(Step::SetOf(row.id));
  }
  return all;
}

// How a step was sent: by the transmit tick (a chain step or a resend) or at once by an operation.
enum class SendPath : std::uint8_t { Tick, Direct };

// Why a chain ended without success.
enum class Failure : std::uint8_t {
  None,
  Refused,        // the module answered a set or the version query with something else
  TooManyErrors,  // a query answered wrongly four times in a row
  NoAnswer,       // nothing came before the next tick
  ChannelDown,    // the UDP socket is not open
  NotSent,        // the caller's value could not be sent
};

class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  virtual void Sent(Step, SendPath) {}
  virtual void ValueRead(Param, const ParamValue&) {}
  virtual void StepDone(Step, bool /*ok*/) {}
  virtual void GaveUp() {}  // after StepDone(false) of a query answered wrongly four times
  virtual void NoAnswer() {}
  virtual void ChannelDown() {}
  // The write chain's next parameter is due (after the pause): set it, or end the chain.
  virtual void ChainNext(Param) {}
  // The factory default was confirmed and the module has had time to restart.
  virtual void DefaultDone() {}
  // Serial: the module's UART settings were stored; the PC's port must follow them.
  virtual void FollowBaudRate() {}
  // UDP: the module now answers to the MAC address just set.
  virtual void ModuleAddressChanged() {}
  // UDP: the module sent an answer to no command of this session (another keyword, an OK while a
  // query waits): another program is talking to it. The answer was not taken; the face says so
  // once per module.
  virtual void ForeignAnswer() {}
  // A chain (read-all, a single query or set, the write chain) ended, or failed. A confirmed
  // factory default ends in DefaultDone instead; its read-back is a chain of its own.
  virtual void ChainDone(Failure) {}
};

// What keeps a set command from being sent.
enum class SetRefusal : std::uint8_t {
  None,
  NotEncodable,    // the value has a character CP936 cannot encode
  TooLong,         // the frame would exceed what a module takes; the value made it long
  AddressTooLong,  // the module address alone makes it too long
};

class ModuleSession {
 public:
  // `tick` is the transmit tick, `destinationTimer` (optional) the timer started by a destination
  // IP set and stopped by its answer. The owner routes the tick's OnTimer to Tick() and the
  // channel's answers to Receive().
  ModuleSession(SessionChannel& channel, LoopTimer& tick, PausePolicy& pauses,
                SessionEvents& events, LoopTimer* destinationTimer = nullptr);

  // Operations.
  void ReadAll();
  void Query(Param param);  // Param::Version reads the firmware version
  SetRefusal Set(Param param, const std::string& argument);
  void StartWriteAll();  // then Set(kFirstOneKey, ...); ChainNext asks for each next one
  SetRefusal FactoryDefault();
  // A module search runs on the session's channel: nothing is in hand, and the answers that arrive
  // are the search's, until the next operation puts a step in hand.
  void Search();
  // Drops whatever is in hand, the chain flags and the count of bad answers, as a new session has
  // them (an owner that starts over without building the session again).
  void Abandon();

  // The transmit tick and the answers.
  void Tick();
  void Receive(const std::string& text);
  // Some answer came from the module (whatever it says): the next tick does not report silence.
  void NoteAnswer() { ackPending_ = false; }
  // Sends a command text on the channel as a query frame (nothing when it cannot be encoded).
  void SendCommand(const std::string& command);

  // The frame of `prefix` + `argument` for the module, checked against what a module takes;
  // nullopt with the reason.
  std::optional<std::string> SetFrame(const std::string& prefix, const std::string& argument,
                                      SessionChannel::Use use, SetRefusal& refusal) const;

  // A caller that cannot wait for an operator may have a query resent when its answer is lost:
  // after `ticks` transmit ticks of silence, counted with the bad answers (three resends at most);
  // after the last one the chain ends with NoAnswer. The link test is asked again the same way.
  // A set whose OK does not come within that silence is followed by a query of its field: the
  // value the module holds decides whether the set took (a set is a flash write: it is never sent
  // twice without that query first). A factory default whose OK does not come is sent again, within
  // the same tries. 0 (the window's way) waits as long as it takes.
  void ResendAfterSilence(int ticks) { silenceTicks_ = ticks; }
  static constexpr int kSilenceTickMs = 150;
  // Serial: a collection `waitedMs` after the command found no answer. With resends after silence
  // the silence is counted as the tick counts it over UDP, and the collection looks again until
  // the command is asked again (or its set's field queried); the window's way changes nothing.
  void NothingCollected(int waitedMs);

  // Answers from the module to no command of this session (UDP), none of them taken.
  int ForeignAnswers() const { return foreignAnswers_; }

  // What is in hand: nothing (the session idles, or a search runs), or a step and its phase.
  const std::optional<PendingStep>& Pending() const { return pending_; }
  bool Searching() const { return searching_; }
  // The next tick reports "no answer" unless some answer came first (the link test, a default).
  bool AckPending() const { return ackPending_; }
  bool WriteAll() const { return writeAll_; }        // a set answered OK goes on with the next row
  bool SingleQuery() const { return singleQuery_; }  // the query in hand ends the chain
  int ReplyErrorCount() const { return replyErrorCount_; }  // bad answers in a row
  bool Pausing() const { return pausing_ > 0; }

 private:
  void Store(PendingStep pending);
  bool Waits(Step::Kind kind) const;
  void InterpretQuery(Step step, PendingStep next, const ReplyText& reply);
  void InterpretVersion(const ReplyText& reply);
  void InterpretDefault(bool ok);
  void InterpretSet(const ParamRow& row, bool ok);
  bool Foreign(const ReplyText& reply) const;
  void TakeForeign();
  void InterpretConfirmation(const ParamRow& row, const ReplyText& reply);
  void ConfirmLostSet(const ParamRow& row);
  // Asks `step` again (the tick sends it), or ends the chain with `failure`.
  bool RetryOrGiveUp(Step step, Failure failure);
  void SendSet(Step step, const std::string& frame, const std::string& argument);
  void PauseThen(int ms, std::function<void()> then);

  SessionChannel& channel_;
  LoopTimer& tick_;
  PausePolicy& pauses_;
  SessionEvents& events_;
  LoopTimer* destinationTimer_;
  void Transmit(const std::string& frame);
  bool ResendOrGiveUpAfterSilence();

  std::optional<PendingStep> pending_;
  bool searching_ = false;
  bool ackPending_ = false;
  bool writeAll_ = false;
  bool singleQuery_ = false;
  std::uint8_t replyErrorCount_ = 0;
  int pausing_ = 0;
  // The answer to the last frame sent has been taken; whatever else comes before the next frame is
  // a repeat or a stray and counts for nothing.
  bool answered_ = false;
  int silenceTicks_ = 0;
  int silentTicks_ = 0;
  int foreignAnswers_ = 0;
  // The last set sent, kept so that a set whose OK was lost can be judged by a query of its field
  // and, when it did not take, sent again.
  struct SentSet {
    Step step;
    std::string frame, argument;
  };
  std::optional<SentSet> lastSet_;
  bool confirming_ = false;  // the query in flight judges lastSet_
  int setResends_ = 0;
};

// Whether a query answer's value is the one a set sent as its argument (UTF-8, as Set takes it).
bool Holds(const ParamRow& row, const ParamValue& value, const std::string& argument);

// The value a query answer carries, as the row's reply form reads it; nullopt when the reply holds
// no answer of the row's keyword or its value does not read (a digit that is none, a UART value
// without its digits): a bad answer, never a value.
std::optional<ParamValue> ValueOf(const ParamRow& row, const ReplyText& reply);

}  // namespace tovik
