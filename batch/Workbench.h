#pragma once
// The bench of a caller without an operator (the command line, a service): the channel (UDP port
// 5000 through one adapter, or one serial port), the module search, and one module session per
// module worked on, on the caller's event loop. Everything it learns comes from typed results of
// the core: the search's datagrams, the session's events. What it has to say goes to the caller's
// hooks; it writes to no terminal.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/ExitStatus.h"
#include "batch/Params.h"
#include "discovery/ModuleList.h"
#include "discovery/SerialChannel.h"
#include "discovery/UdpChannel.h"
#include "platform/EventLoop.h"
#include "platform/SerialDevice.h"
#include "platform/Texts.h"
#include "transport/ComPort.h"

namespace tovik {

// How one step on a module ended.
struct Outcome {
  Outcome() = default;
  Outcome(ExitStatus s, std::string m = {}, std::string j = {})
      : status(s), message(std::move(m)), json(std::move(j)) {}
  // Said in the chosen language, and in English where JSON reports it.
  Outcome(ExitStatus s, const Message& m)
      : status(s), message(Text(m)), json(TextIn(Language::English, m)) {}
  ExitStatus status = ExitStatus::Ok;
  std::string message;  // empty when it went well, in the chosen language
  // The message as JSON reports it, the same in every language (empty: `message`).
  std::string json;
  // The module answered a command with an error (a set it did not take), not with silence.
  bool refused = false;
  bool Ok() const { return status == ExitStatus::Ok; }
  // What JSON (the output, the journal) says: the same in every language.
  const std::string& ForJson() const { return json.empty() ? message : json; }
};

// A module of the search list.
struct FoundModule {
  int index = -1;       // line of the module list; -1 for the module on the serial line
  std::string ip;       // where its reply came from
  std::string mac;      // its module address, converted for display
  std::string address;  // its module address, as the bytes it sent
};

class Workbench {
 public:
  // Runs the caller's loop until `done` holds or `timeoutMs` has passed; returns `done()`. It asks
  // `done` again every few ms of the loop's time, also when nothing happens.
  using Waiter = std::function<bool(const std::function<bool()>& done, int timeoutMs)>;
  struct Hooks {
    // A notice for the user: a warning of the search, why a port would not open, ...
    std::function<void(const std::string& text)> note;
    // A step of a session (the operator log); `who` names the module when several run at once.
    // Null: steps are not traced.
    std::function<void(const std::string& who, const std::string& step)> trace;
    // The serial device to open a port on.
    std::function<std::unique_ptr<SerialDevice>()> serialDevice;
  };
  // `timeoutMs` bounds every chain (read-all, write, factory default).
  Workbench(EventLoop& loop, Waiter wait, int timeoutMs, Hooks hooks);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // The UDP channel, through the adapter named (interface name, description, address or the
  // adapter list's line), or the PC's first address when `adapter` is empty.
  Outcome OpenUdp(const std::string& adapter);
  // The serial channel on `device` at `baudRate`.
  Outcome OpenSerial(const std::string& device, int baudRate);
  bool SerialMode() const { return serial_ != nullptr; }

  // Broadcasts the search (again while `enough` does not hold, see kSearchRounds) and takes replies
  // in for `waitMs`, or until `enough` has held for `graceMs` (a second module answering in the
  // same module address is then heard too; the grace runs to its end even past `waitMs`).
  Outcome Search(int waitMs, const std::function<bool()>& enough, int graceMs = 0);
  // How many times the last search sent its request.
  int SearchRounds() const { return searchRounds_; }
  std::vector<FoundModule> Modules() const;
  // The first `limit` IPs the search heard answer in this module's address (one for a module of
  // its own), and how many did in all.
  std::vector<std::string> IpsSharing(const FoundModule& module, std::size_t limit,
                                      std::size_t& all) const;
  // Whether a set or a factory default may go to a module whose address another IP answers in.
  // Not by default: such a frame reaches both modules. A second IP heard during any chain stops the
  // module's sets before the next one goes out.
  void AllowSharedAddress(bool allow) { allowShared_ = allow; }

  // Reads every parameter of a module (the serial one when `module.index` is -1).
  Outcome ReadAll(const FoundModule& module, ModuleValues& values);
  // Writes the one-key chain with `asked`, each parameter's value as its argument.
  Outcome WriteAll(const FoundModule& module, const ModuleValues& asked);
  // Restores the factory defaults; the module is read back afterwards, as the window does.
  Outcome Default(const FoundModule& module, ModuleValues& values);

  // The same chains started without waiting, so that several modules are worked on at once, each
  // by its own session on the one socket. `done` is called once, from the loop (never from within
  // the call that starts the chain), when the chain ends, fails or runs out of time; the chain
  // object may be destroyed there. Destroying it earlier abandons the chain. `values` and `asked`
  // must outlive the chain.
  class Chain;
  struct ChainDeleter {
    void operator()(Chain* chain) const;
  };
  using ChainPtr = std::unique_ptr<Chain, ChainDeleter>;
  using ChainDone = std::function<void(const Outcome&)>;
  ChainPtr StartReadAll(const FoundModule& module, ModuleValues& values, ChainDone done);
  // One parameter's query; its value lands in `values`.
  ChainPtr StartQuery(const FoundModule& module, Param param, ModuleValues& values, ChainDone done);
  // `acknowledged` (optional) lists the parameters whose set the module acknowledged. `watch`
  // (optional) hears of each set just before its frame goes out, and of its answer; when
  // `beforeSet` returns a failure, the frame does not go out and the chain ends with it.
  struct SetWatch {
    std::function<Outcome(Param, const std::string& argument)> beforeSet;
    std::function<void(Param, bool ok)> answered;
  };
  ChainPtr StartWriteAll(const FoundModule& module, const ModuleValues& asked, ChainDone done,
                         std::vector<Param>* acknowledged = nullptr, SetWatch watch = {});
  // The write chain ends before its next set command (the one in flight is waited for).
  static void StopBeforeNextSet(Chain& chain);
  // One parameter's set command, its value taken from `asked`.
  ChainPtr StartSet(const FoundModule& module, Param param, const ModuleValues& asked,
                    ChainDone done);
  ChainPtr StartDefault(const FoundModule& module, ModuleValues& values, ChainDone done);
  // A second module in a module's address may answer later than the search listened: after the
  // last set or factory default sent to a module, its address is listened to this long before its
  // work is judged, and an answer there from another IP fails the module (see LateSharer).
  static constexpr int kLateAnswerMs = 2000;
  // How long, from now, until the answers to the module's last set have had kLateAnswerMs (0 when
  // that time is past or nothing was sent).
  int UntilLateAnswersHeard(const FoundModule& module) const;
  // Another IP was heard answering in the module's address after a set or default went to it, and
  // the operator did not allow shared addresses: the outcome that fails the module's work.
  std::optional<Outcome> LateSharer(const FoundModule& module) const;
  // Runs the loop until `done` holds (it is checked after every event and every few ms).
  void RunUntil(const std::function<bool()>& done);
  EventLoop& Loop() { return loop_; }

 private:
  class Run;
  using ChainStart = std::function<bool(ModuleSession&, Run&)>;
  ChainPtr StartChain(const FoundModule& module, ModuleValues* values, const ChainStart& start,
                      ChainDone done, std::vector<Param>* acknowledged = nullptr);
  Outcome Wait(const std::function<ChainPtr(ChainDone)>& start);
  ChainStart SetStart(Param param, const ModuleValues& asked, bool chain);
  void FollowBaudRate(const ModuleValues& asked);
  // Runs the loop until `done` holds or `timeoutMs` has passed; returns `done()`.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

  void Note(const std::string& text) const {
    if (hooks_.note) hooks_.note(text);
  }

 public:
  // A notice for the user, through the caller's hook.
  void Notice(const std::string& text) const { Note(text); }

 private:
  EventLoop& loop_;
  Waiter wait_;
  int timeoutMs_;
  Hooks hooks_;
  std::unique_ptr<UdpChannel> udp_;
  std::unique_ptr<TComPort> port_;
  std::unique_ptr<SerialChannel> serial_;
  ModuleList found_;  // the modules found, as many as answer
  int searchRounds_ = 0;
  bool allowShared_ = false;
  // Per module: the IPs heard answering in its address during its chains, other than its own.
  std::map<std::string, std::vector<std::string>> secondIps_;
  // Per module address: the modules of the list a set or default went to, and when the last went.
  std::map<std::string, std::vector<FoundModule>> sentTo_;
  std::map<std::string, std::int64_t> lastSentMs_;
  void NoteSent(const FoundModule& module);
  // An answer in `address` from `ip` while no chain of its module runs.
  void NoteStrayAnswer(const std::string& address, std::uint32_t ip);
  void NoteSecondIp(const FoundModule& module, std::uint32_t ip);
  // The outcome that ends a module's sets: another IP answered in its address.
  std::optional<Outcome> SharedRefusal(const FoundModule& module) const;
  // Per module (address and search IP): where it answers from after the sets acknowledged so far,
  // and how many answers came to commands this program did not send.
  std::map<std::string, UdpChannel::Whereabouts> whereabouts_;
  std::map<std::string, std::uint64_t> foreign_;
  void NoteForeign(const FoundModule& module);

 public:
  // Answers from `module` to commands this program did not send (another program talks to it).
  std::uint64_t ForeignAnswers(const FoundModule& module) const;
};

}  // namespace tovik
