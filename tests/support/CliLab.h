#pragma once
// The fixture of tovik-cli's end-to-end tests: a namespace lab (the PC on one side of a veth pair,
// the modules' side on the other), tovik-cli run in the PC's namespace, tovik-sim in the modules',
// and a state folder of the test's own, so every write's journal stays out of the user's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/CliProcess.h"
#include "support/Netns.h"
#include "support/SimProcess.h"

namespace tovik::test {

class CliLabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(CliPath())) << "build tovik-cli first: " << CliPath();
    setenv("XDG_STATE_HOME", state_.File("").c_str(), 1);
    try {
      lab_ = std::make_unique<NetnsLab>();
    } catch (const NetnsError& e) {
      FAIL() << "cannot make the namespace lab: " << e.what();
    }
  }
  CliRun Cli(const std::vector<std::string>& args) { return RunCliIn(lab_->PcNs(), args); }
  // tovik-sim on the modules' side of the lab, with `args` after its interface.
  std::unique_ptr<SimProcess> Sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"--iface", NetnsLab::kModIface});
    return std::make_unique<SimProcess>(lab_->ModNs(), args);
  }

  TempDir state_;
  std::unique_ptr<NetnsLab> lab_;
};

}  // namespace tovik::test
