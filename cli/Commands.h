#pragma once
// The subcommands of tovik-cli, one class each.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/Journal.h"
#include "batch/Params.h"
#include "batch/Plan.h"
#include "batch/WriteTask.h"
#include "cli/Options.h"
#include "cli/Runner.h"
#include "platform/Texts.h"

namespace tovik::cli {

class Command {
 public:
  virtual ~Command() = default;
  virtual const char* Name() const = 0;
  // One line for the overview (a message id).
  virtual const char* Summary() const = 0;
  virtual std::string Help() const = 0;
  virtual std::vector<OptionSpec> Specs() const = 0;
  // Whether the overview lists it (a command that still runs when named).
  virtual bool Listed() const { return true; }
  // A command may take one word that is no option, right after its name (`completion bash`).
  virtual bool TakesOperand() const { return false; }
  virtual void SetOperand(const std::string& /*operand*/) {}
  // Checks every option value; throws UsageError before anything is opened or sent.
  virtual void Configure(const ParsedOptions& options) = 0;
  // Returns the exit status.
  virtual int Run() = 0;
};

class SearchCommand : public Command {
 public:
  const char* Name() const override { return "search"; }
  const char* Summary() const override { return "cli.summary.search"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;

 private:
  CommonOptions common_;
  bool explain_ = false;
};

// A command that acts on modules (a target, or the serial line): its options are the common ones
// plus the target's.
class ModuleCommand : public Command {
 public:
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;

 protected:
  // The option of the commands that send sets: a module address more than one IP answers in is
  // written all the same.
  static constexpr const char* kWriteSharedAddress = "--write-shared-address";
  CommonOptions common_;
  Targets targets_;
  bool writeSharedAddress_ = false;
};

class ReadCommand : public ModuleCommand {
 public:
  const char* Name() const override { return "read"; }
  const char* Summary() const override { return "cli.summary.read"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;
};

class WriteCommand : public ModuleCommand {
 public:
  const char* Name() const override { return "write"; }
  const char* Summary() const override { return "cli.summary.write"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;

  using Job = WriteJob;

 private:
  Job job_;
  std::optional<std::string> journalPath_;  // --journal; else the default place
  Journal journal_;
};

class DefaultCommand : public ModuleCommand {
 public:
  const char* Name() const override { return "default"; }
  const char* Summary() const override { return "cli.summary.default"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  int Run() override;
};

std::vector<std::unique_ptr<Command>> AllCommands();

}  // namespace tovik::cli
