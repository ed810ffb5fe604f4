/*
 * Maps each session step to message ids: the sent and result lines are chosen by the step's kind,
 * with query and set steps taking the ids of their catalogue row, found by the step's parameter.
 * Failures get box ids, and the foreign-answers id is fixed.
 */
#include "protocol/StepTexts.h"

namespace tovik {

const char* SentText(Step step, SendPath path) {
  switch (step.kind) {
    case Step::Kind::LinkTest:
      return LinkTest().tickLog;
    case Step::Kind::Default:
      // Only the factory default has two sent texts, the tick form for the Tick path and the plain
      // log line for any other path. A link test always logs its tick form.
      return path == SendPath::Tick ? FactoryDefault().tickLog : FactoryDefault().log;
    case Step::Kind::Query:
      return TextIdOf(RowOf(step.param), RowText::Query);
    case Step::Kind::Set:
      return TextIdOf(RowOf(step.param), RowText::Set);
  }
  return "";
}

const char* ResultText(Step step, bool ok) {
  switch (step.kind) {
    case Step::Kind::LinkTest:
      return ok ? LinkTest().success : LinkTest().failure;
    case Step::Kind::Default:
      return ok ? FactoryDefault().success : FactoryDefault().failure;
    case Step::Kind::Query:
      return TextIdOf(RowOf(step.param), ok ? RowText::QueryOk : RowText::QueryFailed);
    case Step::Kind::Set:
      return TextIdOf(RowOf(step.param), ok ? RowText::SetOk : RowText::SetFailed);
  }
  return "";
}

const char* FailureText(Failure failure) {
  switch (failure) {
    case Failure::TooManyErrors:
      return "failure.too_many_errors";
    case Failure::NoAnswer:
      return "failure.no_answer";
    case Failure::ChannelDown:
      return "failure.channel_down";
    default:
      return nullptr;
  }
}

const char* ForeignAnswersText() {
  return "log.foreign_answers";
}

}  // namespace tovik
