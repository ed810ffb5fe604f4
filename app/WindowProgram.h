#pragma once
// The start of a window program, the same whatever its toolkit: `--version`, the language it
// speaks, one copy per user, the main window, and the box for an exception that ends it. Each
// program entry (app/gui, app/win32) hands over its toolkit's pieces and nothing else.

#include <memory>
#include <optional>
#include <string>

#include "app/widgets/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/Texts.h"

namespace tovik {

class TFrmMain;

// What the toolkit of a window program gives its start, in the order the start asks for it.
class WindowToolkit {
 public:
  virtual ~WindowToolkit() = default;
  // Writes `text` (a line) where the caller of `--version` reads it; the toolkit is not started.
  virtual void AnswerVersion(const std::string& text) = 0;
  // Tells the caller that an option of the program was refused (`message`, one line); the toolkit
  // is not started.
  virtual void RefuseOption(const std::string& message) = 0;
  // Starts the toolkit with the arguments the program left to it.
  virtual void Start(int& argc, char** argv) = 0;
  // The language the operator chose last, kept for the user; none before a first choice.
  virtual std::optional<Language> RememberedLanguage() = 0;
  virtual void RememberLanguage(Language language) = 0;
  // Available once started.
  virtual Dialogs& Boxes() = 0;
  // Makes the loop the window runs on, once this copy is the only one; it lives as long as the
  // toolkit.
  virtual EventLoop& StartLoop() = 0;
  // Shows the window of `form` and runs the loop until the window closes; the window goes before
  // the form.
  virtual void ShowAndRun(TFrmMain& form) = 0;
};

// A second copy finds this name taken for as long as the first one runs. Its bytes never change, so
// that copies of every version exclude each other ("Vorlan" and four CJK characters in UTF-8).
inline constexpr const char* kInstanceName = "Vorlan\u8bbe\u7f6e\u8f6f\u4ef6";

// Runs the window program on `toolkit` and returns its exit status. `argc` and `argv` lose the
// options taken here (`--lang`) before the toolkit sees them.
int RunWindowProgram(int& argc, char** argv, WindowToolkit& toolkit,
                     const std::string& instanceName = kInstanceName);

}  // namespace tovik
