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

 protected:
  // The refusal when no value is given (by a plan or not), as a message id.
  virtual const char* NothingGiven(bool plan) const {
    return plan ? "cli.write.plan_nothing" : "cli.write.nothing";
  }
  Job job_;

 private:
  std::optional<std::string> journalPath_;  // --journal; else the default place
  Journal journal_;
  // What the search and the reads of this run know of the segment's addresses.
  SegmentAddresses segment_;
  bool allowSegmentConflict_ = false;  // --allow-segment-conflict
  // Whether the write may give some module a new module IP.
  bool GivesModuleIp() const;
};

// What a write would change, told without writing: the values come as write takes them (a plan,
// options, a CFG.ini), each module is read and no set command goes out.
class VerifyCommand : public WriteCommand {
 public:
  const char* Name() const override { return "verify"; }
  const char* Summary() const override { return "cli.summary.verify"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;

 protected:
  const char* NothingGiven(bool plan) const override {
    return plan ? "cli.verify.plan_nothing" : "cli.verify.nothing";
  }
};

class DefaultCommand : public ModuleCommand {
 public:
  const char* Name() const override { return "default"; }
  const char* Summary() const override { return "cli.summary.default"; }
  std::string Help() const override;
  std::vector<OptionSpec> Specs() const override;
  void Configure(const ParsedOptions& options) override;
  int Run() override;

 private:
  std::optional<std::string> journalPath_;  // --journal; else the default place
  Journal journal_;
  bool yes_ = false;  // --yes: no question on a terminal
};

// --encoding NAME of a plan, checked; a guess without it.
PlanEncoding EncodingOption(const ParsedOptions& options);
// --journal FILE, checked (an empty name is refused).
std::optional<std::string> JournalOption(const ParsedOptions& options);
// Opens the journal at `path` (else the default place) and records the start of `command`, before
// any frame goes out. The exit status when that fails, after saying why.
std::optional<int> StartJournal(Journal& journal, const std::optional<std::string>& path,
                                const char* command);

std::vector<std::unique_ptr<Command>> AllCommands();

}  // namespace tovik::cli
