#pragma once
// Shell completion for tovik-cli, written from the program's own lists: the commands, each
// command's options, the catalogue's field names and the value lists the checks accept. The build
// writes the bash, zsh and fish scripts with `tovik-cli completion SHELL`, so completion cannot
// fall behind the program.

#include <string>
#include <vector>

#include "cli/Commands.h"
#include "platform/TextSystem.h"

namespace tovik::cli {

// The shells a script is written for.
const std::vector<std::string>& CompletionShells();
// The completion script for `shell` (one of CompletionShells()); throws UsageError otherwise.
std::string CompletionScript(const std::string& shell);

class CompletionCommand : public Command {
 public:
  const char* Name() const override { return "completion"; }
  const char* Summary() const override { return "cli.summary.completion"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override { return {{"--help", false, false}}; }
  // Windows' consoles have none of the shells it writes for: not offered there.
  bool Listed() const override { return CurrentTextSystem() != TextSystem::Windows; }
  bool TakesOperand() const override { return true; }
  void SetOperand(const std::string& operand) override { shell_ = operand; }
  void Configure(const ParsedOptions& options) override;
  int Run() override;

 private:
  std::string shell_;
};

}  // namespace tovik::cli
