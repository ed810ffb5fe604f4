/*
 * Runs tovik-cli as a child process inside a network namespace and collects its exit status,
 * standard output and standard error. The command line is `ip netns exec <ns>`, then the caller's
 * runner words, then the words of TOVIK_CLI_RUNNER, then the binary and its arguments. The
 * constructor forks at once, with output going to two files from the object's TempDir. Finish
 * polls until the child ends, kills it when the timeout passes and reads both files. The
 * destructor kills and reaps only a child that Finish never reaped.
 */
#include "support/CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TextFiles.h"

namespace tovik::test {

// A set, non-empty TOVIK_CLI replaces the built binary path.
std::string CliPath() {
  const char* given = std::getenv("TOVIK_CLI");
  return given && *given ? given : std::string(TOVIK_BIN_DIR) + "/tovik-cli";
}

// Splits TOVIK_CLI_RUNNER on whitespace, so "env FOO=1" gives {"env", "FOO=1"}; when it is unset
// or empty, no words are added.
std::vector<std::string> CliRunner() {
  std::vector<std::string> words;
  const char* runner = std::getenv("TOVIK_CLI_RUNNER");
  std::istringstream in(runner ? runner : "");
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// mkdtemp fills in the XXXXXX in place; when it fails, path_ stays empty and the destructor
// removes nothing.
TempDir::TempDir() {
  char tmpl[] = "/tmp/tovik-cli-test-XXXXXX";
  path_ = mkdtemp(tmpl) ? tmpl : "";
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

CliProcess::CliProcess(const std::string& ns, const std::vector<std::string>& args,
                       const std::vector<std::string>& runner, int stdinFd)
    : outPath_(dir_.File("out")), errPath_(dir_.File("err")) {
  std::vector<std::string> argv = {"ip", "netns", "exec", ns};
  argv.insert(argv.end(), runner.begin(), runner.end());
  const auto programRunner = CliRunner();
  argv.insert(argv.end(), programRunner.begin(), programRunner.end());
  argv.push_back(CliPath());
  argv.insert(argv.end(), args.begin(), args.end());
  // When fork fails, pid_ is -1, so Signal, Finish and the destructor all do nothing.
  pid_ = fork();
  if (pid_ == 0) {
    // The input first: where the run has none, fd 0 is free and would be taken by the next open.
    const int in = stdinFd >= 0 ? stdinFd : open("/dev/null", O_RDONLY);
    // An input that is already fd 0 needs no dup2.
    if (in != 0) dup2(in, 0);
    const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard output and standard error go to separate files, so CliRun can keep them apart.
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    // No language set, whatever the caller's locale: the tests name one (--lang) where a text in
    // a language is what they check.
    setenv("LC_ALL", "C.UTF-8", 1);
    // execvp looks up "ip" on PATH; _exit skips the atexit handlers and static destructors that
    // the child copied from the test process.
    execvp(raw[0], raw.data());
    _exit(127);
  }
}

CliProcess::~CliProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void CliProcess::Signal(int signo) {
  if (pid_ > 0 && !reaped_) kill(pid_, signo);
}

// Polls every 10 ms with WNOHANG, so a 5 s timeout allows about 500 checks. Once the timeout
// passes, the child is killed and reaped, a non-fatal gtest failure is recorded, and its output is
// still read.
CliRun CliProcess::Finish(std::chrono::seconds timeout) {
  CliRun run;
  if (pid_ <= 0) return run;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ADD_FAILURE() << "tovik-cli did not end within the time allowed";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reaped_ = true;
  // A child killed at the timeout reports 128 + 9 = 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outPath_);
  run.err = ReadFile(errPath_);
  return run;
}

CliRun RunCliIn(const std::string& ns, const std::vector<std::string>& args,
                std::chrono::seconds timeout) {
  // Finish reaps the child first, so the destructor of this temporary CliProcess does not kill
  // anything.
  return CliProcess(ns, args).Finish(timeout);
}

// Meant for assertion messages; no newline is added after stdout, so "--- stderr" follows whatever
// the run printed last.
std::string ShowRun(const CliRun& run) {
  return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.out + "--- stderr\n" +
         run.err;
}

}  // namespace tovik::test
