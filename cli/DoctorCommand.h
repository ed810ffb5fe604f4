#pragma once
// tovik-cli doctor, and the explanation `search --explain` adds: the diagnosis of the search road
// (doctor/) on the real sockets, host and loop, printed as text or JSON.

#include <string>
#include <vector>

#include "cli/Commands.h"

namespace tovik::cli {

class DoctorCommand : public Command {
 public:
  const char* Name() const override { return "doctor"; }
  const char* Summary() const override { return "cli.summary.doctor"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;

 private:
  std::string adapter_;
  int waitMs_ = 1000;
  bool json_ = false;
};

// A search whose modules go to standard output as `search` prints them, and whose findings go to
// standard error (text lines, or one JSON object per line with `json`). Returns the exit status.
int RunExplainedSearch(const std::string& adapter, int waitMs, bool json);

}  // namespace tovik::cli
