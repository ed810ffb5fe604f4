#pragma once

#include <netinet/in.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Module.h"
#include "Options.h"

namespace tovik::sim {

// Milliseconds of CLOCK_MONOTONIC, the time base of every log line.
double NowMs();

// The log: one line per event, flushed at once so that a test can read it while the simulator runs.
class Log {
 public:
  explicit Log(const std::string& path);  // empty: standard output
  ~Log();
  // "<ms> <event> <channel> <fields> \"<escaped bytes>\""; `bytes` is left out when null.
  void Write(std::string_view event, std::string_view channel, const std::string& fields,
             const std::string_view* bytes = nullptr);

 private:
  FILE* file_;
  bool own_;
};

// The simulator: the modules, their UDP socket and serial line, the scheduled answers, the dump.
class Simulator {
 public:
  explicit Simulator(Options options);
  ~Simulator();
  // Runs until SIGTERM, SIGINT or SIGHUP; returns the exit status.
  int Run();

 private:
  struct UdpModule {
    Module module;
    in_addr ip;
  };

  void SetUpSignals();
  void SetUpUdp();
  void AddMissingAddresses();
  void RemoveAddedAddresses();
  void SetUpSerial();

  void OnSignal();
  void OnDatagram();
  void HandleFrame(std::string_view bytes, const sockaddr_in& from);
  void AnswerUdp(UdpModule& m, std::string_view command, const sockaddr_in& from);
  void SendUdp(const in_addr& source, const sockaddr_in& to, std::string_view bytes, size_t module,
               std::string_view what);
  void OnSerialReadable();
  void TakeSerialLines();
  void HandleSerialLine(std::string_view line);
  void WriteSerial(std::string_view bytes, std::string_view what);

  void Schedule(double delayMs, std::function<void()> action);
  void RunDueActions();
  int PollTimeoutMs() const;

  std::string DumpJson() const;
  void WriteDump(std::string_view reason);
  void Changed();

  Options options_;
  Log log_;
  std::vector<UdpModule> modules_;
  std::unique_ptr<Module> serialModule_;
  int udpFd_ = -1;
  int ifIndex_ = 0;
  std::vector<std::string> addedAddresses_;  // "IP/prefix" this process added
  int serialFd_ = -1;                        // pty master, or the given device
  int serialKeepFd_ = -1;                    // our own hold on the pty slave (see SetUpSerial)
  std::string serialPath_;
  bool linkMade_ = false;  // options_.serialLink is a link we made to serialPath_
  std::string serialBuffer_;
  int signalFd_ = -1;
  bool stop_ = false;
  int dumpSeq_ = 0;
  unsigned junkSeed_ = 12345;
  std::multimap<double, std::function<void()>> due_;
};

}  // namespace tovik::sim
