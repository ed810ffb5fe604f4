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

std::string CliPath();  // build/bin/tovik-cli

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

// Starts tovik-cli inside namespace `ns`; `runner` goes before the program (setpriv, to run it as
// another user). A process not finished is killed with the object.
class CliProcess {
 public:
  CliProcess(const std::string& ns, const std::vector<std::string>& args,
             const std::vector<std::string>& runner = {});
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
