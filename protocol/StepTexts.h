#pragma once
// The operator's words for the steps and outcomes of a module session, as message ids (texts in
// platform/Texts.h), from the catalogue: the log line of a step sent, the result line of a step
// done, and what a failed chain is called. The window writes them into its log and boxes (and
// indents the result lines); the command line reports them.

#include "protocol/ModuleSession.h"

namespace tovik {

const char* SentText(Step step, SendPath path);
const char* ResultText(Step step, bool ok);
// The box the window shows for a chain that ended by itself (too many bad answers, no answer, no
// socket); nullptr for the other failures, which only their result line tells.
const char* FailureText(Failure failure);
// Said once per module when it answers commands this program did not send (a text id).
const char* ForeignAnswersText();

}  // namespace tovik
