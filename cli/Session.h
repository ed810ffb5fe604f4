#pragma once
// One run of the window's core without a window: the loop, the dialogs, the application object and
// TFrmMain, built the way the program's entry builds them. Everything the command line does goes
// through the window's own controls (button clicks, list picks, field texts), so on the wire it is
// exactly what the operator's clicks would send; the session only watches the state the window
// shows to learn when a chain has ended.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliDialogs.h"
#include "cli/ExitStatus.h"
#include "platform/Application.h"
#include "platform/qt/QtLoop.h"

namespace tovik {
class TFrmMain;
}  // namespace tovik

namespace tovik::cli {

// How one step on a module ended.
struct Outcome {
  ExitStatus status = ExitStatus::Ok;
  std::string message;  // empty when it went well
  bool Ok() const { return status == ExitStatus::Ok; }
};

// A module of the search list.
struct FoundModule {
  int index = -1;   // line of the module list
  std::string ip;   // where its reply came from
  std::string mac;  // its module address, as listed
};

class Session {
 public:
  // `timeoutMs` bounds every chain (read-all, one-key write, factory default); `verbose` copies the
  // operator log to standard error.
  Session(int timeoutMs, bool verbose);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TFrmMain& Form() { return *form_; }

  // The UDP channel, through the adapter named (interface name, description, address or the
  // adapter list's line), or the one the window binds at start when `adapter` is empty.
  Outcome OpenUdp(const std::string& adapter);
  // The serial channel on `device` at `baudRate`, switched to as the operator does (Ctrl+P).
  Outcome OpenSerial(const std::string& device, int baudRate);
  bool SerialMode() const;

  // Clicks the search button and takes replies in for `waitMs`, or until `enough` holds.
  Outcome Search(int waitMs, const std::function<bool()>& enough);
  std::vector<FoundModule> Modules() const;

  // Picks a module's line, which reads all its parameters.
  Outcome Select(int index);
  // Read-all (读参数), one-key write (一键写入), factory default (出厂设置) followed by the
  // read-back the window starts by itself.
  Outcome ReadAll();
  Outcome WriteAll();
  Outcome Default();

 private:
  // Performs `click` and waits for the log line `success` (then `after`, when given), a failure
  // line, a box that ends the chain, or the timeout.
  Outcome RunChain(const std::function<void()>& click, const char* success,
                   const char* after = nullptr);
  // Runs the loop until `done` holds or `timeoutMs` has passed; returns `done()`.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  // Runs an operator action the way the loop runs a handler.
  void Dispatch(const std::function<void()>& action);

  int timeoutMs_;
  QtLoop loop_;
  CliDialogs dialogs_;
  TApplication application_;
  std::unique_ptr<TFrmMain> form_;
  std::vector<std::string> log_;  // every line the operator log received
};

}  // namespace tovik::cli
