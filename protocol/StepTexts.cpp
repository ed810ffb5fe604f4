#include "protocol/StepTexts.h"

namespace tovik {

const char* SentText(Step step, SendPath path) {
  switch (step.kind) {
    case Step::Kind::LinkTest:
      return LinkTest().tickLog;
    case Step::Kind::Default:
      return path == SendPath::Tick ? FactoryDefault().tickLog : FactoryDefault().log;
    case Step::Kind::Query:
      return RowOf(step.param).queryLog;
    case Step::Kind::Set:
      return RowOf(step.param).setLog;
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
      return ok ? RowOf(step.param).querySuccess : RowOf(step.param).queryFailure;
    case Step::Kind::Set:
      return ok ? RowOf(step.param).setSuccess : RowOf(step.param).setFailure;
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
