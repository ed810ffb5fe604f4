#pragma once
// The command line's bench: the loop, the channel (UDP port 5000 through one adapter, or one
// serial port), the module search, and one module session per module worked on. Everything it
// learns comes from typed results of the core: the search's datagrams, the session's events.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliDialogs.h"
#include "cli/ExitStatus.h"
#include "cli/Params.h"
#include "discovery/SerialChannel.h"
#include "discovery/UdpChannel.h"
#include "platform/qt/QtLoop.h"
#include "protocol/Mylib.h"
#include "transport/ComPort.h"

namespace tovik::cli {

// How one step on a module ended.
struct Outcome {
  ExitStatus status = ExitStatus::Ok;
  std::string message;  // empty when it went well
  bool Ok() const { return status == ExitStatus::Ok; }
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
  // `timeoutMs` bounds every chain (read-all, write, factory default); `verbose` copies the
  // session's steps to standard error.
  Workbench(int timeoutMs, bool verbose);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // The UDP channel, through the adapter named (interface name, description, address or the
  // adapter list's line), or the PC's first address when `adapter` is empty.
  Outcome OpenUdp(const std::string& adapter);
  // The serial channel on `device` at `baudRate`.
  Outcome OpenSerial(const std::string& device, int baudRate);
  bool SerialMode() const { return serial_ != nullptr; }

  // Broadcasts the search and takes replies in for `waitMs`, or until `enough` holds.
  Outcome Search(int waitMs, const std::function<bool()>& enough);
  std::vector<FoundModule> Modules() const;

  // Reads every parameter of a module (the serial one when `module.index` is -1).
  Outcome ReadAll(const FoundModule& module, ModuleValues& values);
  // Writes the one-key chain with `asked`, each parameter's value as its argument.
  Outcome WriteAll(const FoundModule& module, const ModuleValues& asked);
  // Restores the factory defaults; the module is read back afterwards, as the window does.
  Outcome Default(const FoundModule& module, ModuleValues& values);

 private:
  class Run;
  void FollowBaudRate(const ModuleValues& asked);
  static bool IsSearchAnswer(const Datagram& d);
  bool Listed(std::uint32_t ip, const std::string& address) const;
  // Runs the loop until `done` holds or `timeoutMs` has passed; returns `done()`.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  Outcome RunChain(const FoundModule& module, ModuleValues* values,
                   const std::function<bool(ModuleSession&, Run&)>& start);

  int timeoutMs_;
  bool verbose_;
  QtLoop loop_;
  CliDialogs dialogs_;
  std::unique_ptr<UdpChannel> udp_;
  std::unique_ptr<TComPort> port_;
  std::unique_ptr<SerialChannel> serial_;
  TMYCLASS table_;  // the modules found, kept as the window keeps them
  std::vector<std::string> warnings_;
  std::uint64_t ignored_ = 0;
};

}  // namespace tovik::cli
