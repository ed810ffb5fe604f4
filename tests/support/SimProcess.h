#pragma once
// tovik-sim driven from a test (Qt-free): start it in a namespace, read its log and its JSON dump.
//
//   tovik::test::NetnsLab lab;
//   tovik::test::SimProcess sim(lab.ModNs(), {"--iface", "mod0", "--module",
//   "198.18.1.10=4E:17:00:00:00:0A"});
//   ... drive the program or send frames ...
//   auto modules = sim.Dump();                 // fresh dump: modules[0].params.at("IP")
//   auto tx = sim.Lines("tx", "udp");          // every answer sent, with its monotonic time
//
// The simulator's log ("<ms> <event> <channel> key=value... \"bytes\"") and dump files live in a
// temporary folder that goes with the object; the process is ended (SIGTERM) by the destructor.
// Log times are CLOCK_MONOTONIC milliseconds, comparable with std::chrono::steady_clock on Linux.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Netns.h"

namespace tovik::test {

// One line of the simulator's log.
struct SimLogLine {
  double ms = 0;                              // CLOCK_MONOTONIC in milliseconds
  std::string event;                          // rx, tx, drop, note, info
  std::string channel;                        // udp, serial, sim
  std::map<std::string, std::string> fields;  // key=value pairs (bare words map to "")
  std::string bytes;                          // the quoted part, unescaped (frame, answer, note)
  std::string raw;                            // the line as written

  std::string Field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
};

// One module as the dump shows it.
struct SimModuleState {
  int index = -1;
  std::string channel;                        // "udp" or "serial"
  std::string ip;                             // UDP modules
  std::string path;                           // serial module: its device
  std::string address;                        // module address text (UTF-8 of its CP936 bytes)
  std::map<std::string, std::string> params;  // MODEL GATEWAY ... VER; NAME in UTF-8
  std::string nameHex;                        // NAME's stored bytes in hexadecimal (CP936)
};

class SimProcess {
 public:
  // Starts tovik-sim with `args` (plus --log and --dump into its temporary folder) inside `ns`
  // (on the host when empty) and waits until it is ready. Throws NetnsError with its output when it
  // ends or is not ready within `readyTimeout`.
  SimProcess(const std::string& ns, std::vector<std::string> args,
             std::chrono::milliseconds readyTimeout = std::chrono::milliseconds(10000));
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  static std::string BinaryPath();  // build/bin/tovik-sim

  std::vector<SimLogLine> Log() const;
  std::vector<SimLogLine> Lines(const std::string& event, const std::string& channel) const;
  // Polls the log (every few ms) until a line satisfies `match`; nullopt after `timeout`.
  std::optional<SimLogLine> WaitForLine(const std::function<bool(const SimLogLine&)>& match,
                                        std::chrono::milliseconds timeout) const;
  // Waits until at least `count` lines of `event` on `channel` are logged; returns them all.
  std::vector<SimLogLine> WaitForLines(const std::string& event, const std::string& channel,
                                       size_t count, std::chrono::milliseconds timeout) const;

  // Asks for a fresh dump (SIGUSR1), waits for it and returns it.
  std::vector<SimModuleState> Dump();
  // The dump file as it is now (written at start, on request, at exit and, with --dump-on-change,
  // after every change).
  std::vector<SimModuleState> LastDump() const;

  // The serial module's device (the pseudo-terminal it made), from the log; empty without --serial.
  std::string SerialPath() const;

  bool Running() { return process_->Running(); }
  // Ends it with SIGTERM and returns its exit status (the final dump is then in LastDump()).
  int Stop() { return process_->Stop(); }
  void Signal(int signo) { process_->Signal(signo); }
  std::string Output() const { return process_->Output(); }  // its standard output and error
  const std::string& LogPath() const { return logPath_; }
  const std::string& DumpPath() const { return dumpPath_; }

 private:
  std::string dir_, logPath_, dumpPath_;
  std::unique_ptr<NetnsProcess> process_;
};

// Parsers, public so that tests can read a log or a dump file they got elsewhere.
std::string SimUnescape(std::string_view escaped);  // \r \n \t \\ \" \xHH \uXXXX (to UTF-8)
std::optional<SimLogLine> ParseSimLogLine(const std::string& line);
std::vector<SimModuleState> ParseSimDump(std::string_view json);  // throws std::runtime_error

// The module of a dump at `ip`; throws when the dump holds none.
const SimModuleState& ModuleAt(const std::vector<SimModuleState>& dump, const std::string& ip);

}  // namespace tovik::test
