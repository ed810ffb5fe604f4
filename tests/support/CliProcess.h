#pragma once
// tovik-cli as a user runs it, from a test (Qt-free): a real process inside a namespace, its
// standard output and standard error kept apart.

#include <chrono>
#include <string>
#include <vector>

namespace tovik::test {

struct CliRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

std::string CliPath();  // build/bin/tovik-cli

// Runs tovik-cli with `args` inside namespace `ns` to its end (killed after `timeout`).
CliRun RunCliIn(const std::string& ns, const std::vector<std::string>& args,
                std::chrono::seconds timeout = std::chrono::seconds(120));

// The run as a readable block, for failure messages.
std::string ShowRun(const CliRun& run);

}  // namespace tovik::test
