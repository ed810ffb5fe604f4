// tovik-cli: the module configuration of the window, from a command line.

#include <cstdio>
#include <cstring>

#include "TovikVersion.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/DoctorCommand.h"

namespace tovik::cli {

std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<SearchCommand>());
  commands.push_back(std::make_unique<ReadCommand>());
  commands.push_back(std::make_unique<WriteCommand>());
  commands.push_back(std::make_unique<DefaultCommand>());
  commands.push_back(std::make_unique<DoctorCommand>());
  commands.push_back(std::make_unique<CompletionCommand>());
  return commands;
}

namespace {

std::string Overview() {
  std::string text =
      "Usage: tovik-cli COMMAND [OPTIONS]\n"
      "\n"
      "Finds, reads, writes and restores serial-to-Ethernet converter modules the way the Tovik\n"
      "window does (UDP broadcasts on port 5000, or a serial port), without a window.\n"
      "\n"
      "Commands:\n";
  for (const auto& command : AllCommands()) {
    char line[128];
    std::snprintf(line, sizeof line, "  %-10s %s\n", command->Name(), command->Summary());
    text += line;
  }
  text +=
      "\nRun 'tovik-cli COMMAND --help' for the options of a command;\n"
      "'tovik-cli --version' (or -V) prints the version.\n\n" +
      ExitStatusHelp();
  return text;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(Overview().c_str(), stderr);
    return Code(ExitStatus::Usage);
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(Overview().c_str(), stdout);
    return 0;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::puts("tovik-cli " TOVIK_VERSION);
    return 0;
  }
  for (auto& command : AllCommands()) {
    if (args[0] != command->Name()) continue;
    try {
      auto first = args.begin() + 1;
      if (command->TakesOperand() && first != args.end() && first->rfind('-', 0) != 0) {
        command->SetOperand(*first++);
      }
      const auto options =
          ParseOptions(std::vector<std::string>(first, args.end()), command->Specs());
      if (options.Has("--help")) {
        std::fputs(command->Help().c_str(), stdout);
        return 0;
      }
      command->Configure(options);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "tovik-cli %s: %s\nTry 'tovik-cli %s --help'.\n", command->Name(),
                   e.what(), command->Name());
      return Code(ExitStatus::Usage);
    }
    return command->Run();
  }
  std::fprintf(stderr, "tovik-cli: unknown command '%s'\nTry 'tovik-cli --help'.\n",
               args[0].c_str());
  return Code(ExitStatus::Usage);
}

}  // namespace
}  // namespace tovik::cli

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tovik::cli::Run(args);
}
