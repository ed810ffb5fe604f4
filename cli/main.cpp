// tovik-cli: the module configuration of the window, from a command line.

#include <cstdio>
#include <cstring>

#include "TovikVersion.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/DoctorCommand.h"
#include "platform/System.h"
#include "platform/Texts.h"

namespace tovik::cli {

// Builds a fresh set of command objects on each call, so Overview and Run never share state; this
// order is the order of the overview listing and of name matching.
std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<SearchCommand>());
  commands.push_back(std::make_unique<ReadCommand>());
  commands.push_back(std::make_unique<WriteCommand>());
  commands.push_back(std::make_unique<VerifyCommand>());
  commands.push_back(std::make_unique<DefaultCommand>());
  commands.push_back(std::make_unique<DoctorCommand>());
  commands.push_back(std::make_unique<CompletionCommand>());
  return commands;
}

namespace {

// Only commands whose Listed() holds are shown, each name padded to ten columns; snprintf cuts any
// line longer than 127 characters.
std::string Overview() {
  std::string text = std::string(Text("cli.help.overview")) + "\n";
  for (const auto& command : AllCommands()) {
    if (!command->Listed()) continue;
    char line[128];
    std::snprintf(line, sizeof line, "  %-10s %s\n", command->Name(), Text(command->Summary()));
    text += line;
  }
  text += "\n" + std::string(Text("cli.help.overview_more")) + "\n\n" + ExitStatusHelp();
  return text;
}

// args[0] picks the action: nothing prints the overview to standard error with the usage status,
// while help and version go to standard output with 0.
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
      // An operand is taken only when the command wants one and the next word doesn't start with
      // '-': "cmd foo --x" sets operand foo and parses just ["--x"].
      if (command->TakesOperand() && first != args.end() && first->rfind('-', 0) != 0) {
        command->SetOperand(*first++);
      }
      const auto options =
          ParseOptions(std::vector<std::string>(first, args.end()), command->Specs());
      // --help is checked after parsing but before Configure, so it works without the options
      // Configure demands, though an unknown option still fails first.
      if (options.Has("--help")) {
        std::fputs(command->Help().c_str(), stdout);
        return 0;
      }
      command->Configure(options);
    } catch (const UsageError& e) {
      std::fprintf(
          stderr, "%s\n",
          Text("cli.usage.try", {{"command", command->Name()}, {"error", e.what()}}).c_str());
      return Code(ExitStatus::Usage);
    }
    // Run sits outside the try, so only parsing and Configure turn a UsageError into the usage
    // status.
    return command->Run();
  }
  std::fprintf(stderr, "%s\n", Text("cli.usage.unknown_command", {{"command", args[0]}}).c_str());
  return Code(ExitStatus::Usage);
}

}  // namespace
}  // namespace tovik::cli

int main(int argc, char** argv) {
  // The arguments in UTF-8 and the output as the bytes scripts read, whatever the system.
  std::vector<std::string> arguments = tovik::CommandLineArguments(argc, argv);
  // The pointers point into the strings in arguments, which must outlive argv; the trailing null
  // keeps the C argv shape.
  std::vector<char*> argPointers;
  for (auto& arg : arguments) argPointers.push_back(arg.data());
  argPointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = argPointers.data();
  // Messages follow the language (--lang, else the environment's); with none set the command line
  // speaks English, as scripts expect. What scripts read never changes with it.
  tovik::SetLanguage(tovik::LanguageFromEnvironment().value_or(tovik::Language::English));
  std::string languageError;
  if (auto language = tovik::TakeLanguageOption(argc, argv, languageError)) {
    tovik::SetLanguage(*language);
  }
  // The error is reported after any language was set, so it follows the environment's language or
  // English.
  if (!languageError.empty()) {
    std::fprintf(stderr, "tovik-cli: %s\n", languageError.c_str());
    return tovik::Code(tovik::ExitStatus::Usage);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return tovik::cli::Run(args);
}
