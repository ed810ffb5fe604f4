#pragma once
// tovik-cli as a user runs it, from a test (Qt-free): a real process inside a namespace, its
// standard output and standard error kept apart.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tovik::test {

struct CliRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// The program under test: build/bin/tovik-cli, or the one $TOVIK_CLI names (a build for another
// machine, say); and what runs it: nothing, or the words of $TOVIK_CLI_RUNNER split at blanks
// ("qemu-aarch64-static -L /usr/aarch64-linux-gnu" for an arm64 build).
std::string CliPath();
std::vector<std::string> CliRunner();

// A temporary folder that goes with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Starts tovik-cli inside namespace `ns`; `runner` goes before the program and its own runner
// (setpriv, to run it as another user); `stdinFd`, when given, is its standard input (a
// pseudo-terminal's, say), else /dev/null: whatever the test run's own input is (a terminal, or
// none at all), the program sees none. A process not finished is killed with the object.
class CliProcess {
 public:
  CliProcess(const std::string& ns, const std::vector<std::string>& args,
             const std::vector<std::string>& runner = {}, int stdinFd = -1);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  void Signal(int signo);
  // Waits for the end (a failure of the test, and a kill, after `timeout`).
  CliRun Finish(std::chrono::seconds timeout = std::chrono::seconds(120));

 private:
  TempDir dir_;
  std::string outPath_, errPath_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Runs tovik-cli with `args` inside namespace `ns` to its end.
CliRun RunCliIn(const std::string& ns, const std::vector<std::string>& args,
                std::chrono::seconds timeout = std::chrono::seconds(120));

// The run as a readable block, for failure messages.
std::string ShowRun(const CliRun& run);

}  // namespace tovik::test
