/*
 * Drives the window's core without showing a window. Session builds the main form with a Qt serial
 * device and copies each appended log line into log_, and after that it acts only by clicking or
 * picking the form's controls. Opening a channel picks an adapter or clicks the serial switch,
 * then checks the socket or port state that results. Waits run a nested Qt event loop that polls
 * every 5 ms. RunChain tells how a chain ended by scanning only the log lines and dialog boxes
 * that arrived after its click.
 */
#include "cli/Session.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/Umain.h"
#include "cli/Escape.h"
#include "cli/FollowRate.h"
#include "platform/Encoding.h"
#include "platform/HostFacts.h"
#include "platform/qt/QtSerialDevice.h"

namespace tovik::cli {

namespace {

// Result lines of the operator log begin with ten blanks; a failed step ends its line with this.
constexpr const char* kResultIndent = "          ";
constexpr const char* kFailed = "失败";
// Success lines keep the ten-blank indent, because they are compared whole against the text that
// LogText leaves, which is not trimmed.
constexpr const char* kVersionRead = "          读取版本号成功";
constexpr const char* kUartSet = "          设置模块串口参数成功";
constexpr const char* kDefaultDone = "          恢复出厂设置命令响应成功";

// Boxes that do not end a chain: the window asks for the port's new rate and then goes on.
bool EndsChain(const std::string& box) {
  // Only this one box text lets a chain go on; RunChain ends on any other box.
  return box != "请重新选择波特率！";
}

bool IsFailureLine(const std::string& line) {
  // rfind at 0 tests the prefix; the size check keeps compare from starting before the beginning
  // of a short line.
  const std::string failed = kFailed;
  return line.rfind(kResultIndent, 0) == 0 && line.size() >= failed.size() &&
         line.compare(line.size() - failed.size(), failed.size(), failed) == 0;
}

// A log line is the date and time, ": " and the text; only the text matters here.
std::string LogText(const std::string& line) {
  // The split is at the first ': ', so text that itself contains ': ' keeps it; a line without one
  // is returned whole.
  auto colon = line.find(": ");
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

std::string Trim(const std::string& text) {
  // Only leading blanks are removed; an empty or all-blank text gives an empty string.
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

Session::Session(int timeoutMs, bool verbose)
    : timeoutMs_(timeoutMs), application_(loop_, dialogs_) {
  form_ = CreateMainForm(application_, std::make_unique<QtSerialDevice>());
  form_->MemoInfo->Appended.Connect([this, verbose] {
    // Each Appended event copies the memo's last line, so log_ grows by one line per event.
    const std::string& line = form_->MemoInfo->Lines().back();
    log_.push_back(line);
    if (verbose) std::fprintf(stderr, "tovik-cli: | %s\n", EscapeControls(line).c_str());
  });
  dialogs_.SetFollowRate([this] { return FollowRate(*form_); });
  // The window lists the adapters when it is first shown.
  form_->FormShow();
}

Session::~Session() {
  if (form_) form_->FormClose();
}

void Session::Dispatch(const std::function<void()>& action) {
  loop_.Dispatch(action);
}

// The nested event loop keeps timers and sockets served while done is polled every 5 ms.
bool Session::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QElapsedTimer clock;
  clock.start();
  QEventLoop events;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &events, [&] {
    if (done() || clock.elapsed() >= timeoutMs) events.quit();
  });
  poll.start();
  events.exec();
  // The final done() decides the result, so a timeout that hits just as done becomes true still
  // returns true.
  return done();
}

Outcome Session::OpenUdp(const std::string& adapter) {
  if (!adapter.empty()) {
    std::optional<AdapterInfo> chosen;
    for (const auto& a : Host().Adapters()) {
      // An adapter matches by name, description, address or its 'description:address' line; the
      // first match wins.
      const std::string line = a.description + ":" + a.address;
      if (a.name == adapter || a.description == adapter || a.address == adapter ||
          line == adapter) {
        chosen = a;
        break;
      }
    }
    const auto& lines = form_->CmbAdapters->Items();
    int index = -1;
    // The combo must hold the same line. When nothing matched, chosen is empty, the loop does not
    // run and index stays -1; with duplicate lines, the last one wins.
    for (std::size_t i = 0; chosen && i < lines.size(); ++i) {
      if (lines[i] == chosen->description + ":" + chosen->address) index = static_cast<int>(i);
    }
    if (index < 0) {
      std::string known;
      for (const auto& line : lines) known += "\n  " + line;
      return {ExitStatus::AdapterUnknown,
              "no adapter with an IPv4 address is named '" + adapter +
                  "'; the adapters are:" + (known.empty() ? std::string("\n  (none)") : known)};
    }
    Dispatch([&] { form_->CmbAdapters->Pick(index); });
  }
  // Opening is judged only by the form's socket being active afterwards.
  if (!form_->MySocket->Active()) {
    return {ExitStatus::PortInUse,
            "cannot open UDP port 5000 on " +
                (MyClass.LocalIPText.empty() ? std::string("this PC") : MyClass.LocalIPText) +
                ": another program holds it"};
  }
  return {};
}

Outcome Session::OpenSerial(const std::string& device, int baudRate) {
  std::error_code error;
  // The error_code overload keeps exists from throwing on an unreadable path.
  if (!std::filesystem::exists(device, error)) {
    return {ExitStatus::SerialUnavailable, "no such serial device: " + device};
  }
  dialogs_.SetSerialPort(device, baudRate);
  dialogs_.SetSwitching(true);
  Dispatch([&] { form_->N8->Click(); });
  dialogs_.SetSwitching(false);
  // Both the window's serial flag and a connected port are needed; if either is missing, the
  // result is SerialUnavailable.
  if (!MyClass.SerialMode || !form_->ComPort->Connected()) {
    return {ExitStatus::SerialUnavailable,
            "cannot open serial device " + device + " (missing, busy, or not a serial port)"};
  }
  return {};
}

bool Session::SerialMode() const {
  return MyClass.SerialMode;
}

Outcome Session::Search(int waitMs, const std::function<bool()>& enough) {
  Dispatch([&] { form_->But_UDPFind->Click(); });
  if (!form_->MySocket->Active()) {
    return {ExitStatus::PortInUse, "UDP port 5000 is not open; nothing was sent"};
  }
  // The wait ends when the pending command is no longer the search, when enough holds, or after
  // waitMs; a timeout is not a failure here.
  WaitUntil([&] { return MyClass.PendingCommand != pcSearch || enough(); }, waitMs);
  return {};
}

std::vector<FoundModule> Session::Modules() const {
  std::vector<FoundModule> modules;
  for (int i = 0; i < MyClass.ModuleCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // i is the module-list line that Select later picks; the MAC text goes through Cp936ToUtf8.
    modules.push_back({i, IpToText(MyClass.ModuleIPs[at]), Cp936ToUtf8(MyClass.ModuleMacs[at])});
  }
  return modules;
}

Outcome Session::RunChain(const std::function<void()>& click, const char* success,
                          const char* after) {
  // Marks are taken before the click, so only the log lines and boxes that arrive after it are
  // looked at.
  const std::size_t logMark = log_.size();
  const std::size_t boxMark = dialogs_.Boxes().size();
  Outcome outcome;
  bool finished = false;
  // With no after text, the first success line ends the chain. Otherwise success must come first
  // and then after: for Default, kDefaultDone and then kVersionRead.
  bool firstSeen = after == nullptr;
  std::size_t seen = logMark, boxesSeen = boxMark;
  auto check = [&] {
    // A device that went away answers nothing more: said at once rather than at the timeout.
    if (MyClass.SerialMode && form_->ComPort->DeviceGone()) {
      outcome = {ExitStatus::SerialUnavailable, "serial device " + form_->ComPort->Port() +
                                                    " is gone (its other end closed, or it was "
                                                    "unplugged)"};
      return finished = true;
    }
    for (; boxesSeen < dialogs_.Boxes().size(); ++boxesSeen) {
      const std::string& box = dialogs_.Boxes()[boxesSeen];
      if (!EndsChain(box)) continue;
      // One box text maps to PortInUse; every other ending box maps to NotAnswering, with the box
      // text as the message.
      outcome = {box == "UDP没建立" ? ExitStatus::PortInUse : ExitStatus::NotAnswering, box};
      return finished = true;
    }
    for (; seen < log_.size(); ++seen) {
      const std::string text = LogText(log_[seen]);
      // A failure line ends the chain at once, with its leading blanks trimmed off for the
      // message.
      if (IsFailureLine(text)) {
        outcome = {ExitStatus::NotAnswering, Trim(text)};
        return finished = true;
      }
      if (!firstSeen && text == success) {
        firstSeen = true;
      } else if (firstSeen && text == (after ? after : success)) {
        return finished = true;
      }
    }
    return false;
  };
  Dispatch(click);
  // WaitUntil's last call to check starts after the entries already consumed, so it can return
  // false after the chain has ended; finished keeps that case from being reported as a timeout.
  if (!WaitUntil(check, timeoutMs_) && !finished) {
    return {ExitStatus::NotAnswering,
            "no complete answer within " + std::to_string(timeoutMs_) + " ms"};
  }
  return outcome;
}

// Picking a line of the module list starts a read of all parameters, as the operator's click does.
Outcome Session::Select(int index) {
  return RunChain([&] { form_->ListBoxIP->Pick(index); }, kVersionRead);
}

Outcome Session::ReadAll() {
  return RunChain([&] { form_->But_Read->Click(); }, kVersionRead);
}

Outcome Session::WriteAll() {
  dialogs_.ResetFollow();
  return RunChain([&] { form_->But_OneKey->Click(); }, kUartSet);
}

// The window reads the module back by itself once the default is confirmed.
Outcome Session::Default() {
  return RunChain([&] { form_->But_Default->Click(); }, kDefaultDone, kVersionRead);
}

}  // namespace tovik::cli
