#pragma once
// A test brings a module session to the step it wants in hand through the session's own
// operations, as its owner would; it never writes the session's state.

#include <optional>
#include <ostream>

#include "protocol/ModuleSession.h"

namespace tovik {

constexpr PendingStep QuerySend(Param param) {
  return PendingStep::Send(Step::QueryOf(param));
}
constexpr PendingStep QueryWait(Param param) {
  return PendingStep::Wait(Step::QueryOf(param));
}
constexpr PendingStep SetWait(Param param) {
  return PendingStep::Wait(Step::SetOf(param));
}
inline constexpr PendingStep kLinkTestSend = PendingStep::Send({Step::Kind::LinkTest});
inline constexpr PendingStep kLinkTestWait = PendingStep::Wait({Step::Kind::LinkTest});
inline constexpr PendingStep kDefaultSend = PendingStep::Send({Step::Kind::Default});
inline constexpr PendingStep kDefaultWait = PendingStep::Wait({Step::Kind::Default});

// Nothing in hand and no search running: a session as it starts, or after a chain.
inline bool Idle(const ModuleSession& session) {
  return !session.Pending() && !session.Searching();
}

// From a fresh start (Abandon), the operation that puts `pending` in hand: a query or the link test
// waiting for the tick, or sent by a tick and awaited; a set (its argument "0") or the default sent
// at once; the default to be sent again after a wrong answer (which counts one bad answer). None:
// the session idles. A query is a single query, as its button starts one.
inline void DriveTo(ModuleSession& session, const std::optional<PendingStep>& pending) {
  session.Abandon();
  if (!pending) return;
  const Step step = pending->step;
  switch (step.kind) {
    case Step::Kind::LinkTest:
      session.ReadAll();
      break;
    case Step::Kind::Query:
      session.Query(step.param);
      break;
    case Step::Kind::Set:
      session.Set(step.param, "0");
      return;
    case Step::Kind::Default:
      session.FactoryDefault();
      if (pending->phase == Phase::Send) session.Receive("ERROR\r\n");
      return;
  }
  if (pending->phase == Phase::Wait) session.Tick();
}

inline void PrintTo(const PendingStep& pending, std::ostream* os) {
  static constexpr const char* kKinds[] = {"link test", "query", "set", "default"};
  *os << kKinds[static_cast<int>(pending.step.kind)];
  if (pending.step.kind == Step::Kind::Query || pending.step.kind == Step::Kind::Set) {
    *os << " " << RowOf(pending.step.param).keyword;
  }
  *os << (pending.phase == Phase::Send ? ", to send" : ", awaited");
}

}  // namespace tovik
