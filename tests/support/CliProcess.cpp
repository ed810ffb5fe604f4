/*
 * Runs tovik-cli to its end inside a network namespace through `ip netns exec`. The child's
 * standard output and standard error go to two files in a fresh temporary folder. The parent polls
 * for the exit against a deadline, then reads both files back and deletes the folder. ShowRun lays
 * a run out as a readable block.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tovik::test {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string CliPath() {
  return std::string(TOVIK_BIN_DIR) + "/tovik-cli";
}

CliRun RunCliIn(const std::string& ns, const std::vector<std::string>& args,
                std::chrono::seconds timeout) {
  char folder[] = "/tmp/tovik-cli-run-XXXXXX";
  // If the folder cannot be made, the result is a default CliRun: status -1 with empty output.
  if (!mkdtemp(folder)) return {};
  const std::string outPath = std::string(folder) + "/out", errPath = std::string(folder) + "/err";
  std::vector<std::string> argv = {"ip", "netns", "exec", ns, CliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    // These are opened in the child before exec, so `ip` and the program it starts both inherit
    // them as descriptors 1 and 2.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp(raw[0], raw.data());
    // Reached only if exec fails: 127, the shell's "command not found" status. _exit skips the
    // exit handlers of the forked copy.
    _exit(127);
  }
  CliRun run;
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls every 10 ms. At the deadline the child is killed and reaped, so a timeout reads as
  // status 128 + 9 = 137.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

std::string ShowRun(const CliRun& run) {
  return "status " + std::to_string(run.status) + "\n--- stdout\n" + run.out + "--- stderr\n" +
         run.err;
}

}  // namespace tovik::test
