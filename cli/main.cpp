// tovik-cli: the module configuration of the window, from a command line.

#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h.
#include <shellapi.h>
#undef MessageBox  // the dialogs' member, not windows.h's macro

#include "platform/win32/Wide.h"
#endif

#include "TovikVersion.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/DoctorCommand.h"
#include "platform/Texts.h"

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
      std::fprintf(
          stderr, "%s\n",
          Text("cli.usage.try", {{"command", command->Name()}, {"error", e.what()}}).c_str());
      return Code(ExitStatus::Usage);
    }
    return command->Run();
  }
  std::fprintf(stderr, "%s\n", Text("cli.usage.unknown_command", {{"command", args[0]}}).c_str());
  return Code(ExitStatus::Usage);
}

}  // namespace
}  // namespace tovik::cli

#ifdef _WIN32
namespace {

// The arguments as Windows gives them, in UTF-8 (the C runtime's would be in the ANSI code page).
// Wine leaves the quotes around an argument that holds a space; Windows takes them off, and so do
// we: no argument of ours begins and ends with a double quote.
std::vector<std::string> WindowsArguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; i < count; ++i) {
    std::string arg = tovik::Narrow(wide[i]);
    if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"')
      arg = arg.substr(1, arg.size() - 2);
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // What scripts read is the same bytes as on Linux: UTF-8, lines ending in "\n".
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> windowsArgs = WindowsArguments();
  std::vector<char*> windowsArgv;
  for (auto& arg : windowsArgs) windowsArgv.push_back(arg.data());
  windowsArgv.push_back(nullptr);
  argc = static_cast<int>(windowsArgs.size());
  argv = windowsArgv.data();
#endif
  // Messages follow the language (--lang, else the environment's); with none set the command line
  // speaks English, as scripts expect. What scripts read never changes with it.
  tovik::SetLanguage(tovik::LanguageFromEnvironment().value_or(tovik::Language::English));
  std::string languageError;
  if (auto language = tovik::TakeLanguageOption(argc, argv, languageError)) {
    tovik::SetLanguage(*language);
  }
  if (!languageError.empty()) {
    std::fprintf(stderr, "tovik-cli: %s\n", languageError.c_str());
    return tovik::Code(tovik::ExitStatus::Usage);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  return tovik::cli::Run(args);
}
