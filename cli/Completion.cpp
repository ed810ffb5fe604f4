/*
 * Writes bash, zsh and fish completion scripts as text from the commands AllCommands returns, each
 * command's option specs, the catalogue's one-key field names and fixed value lists. ValueOf turns
 * an option name into a value hint, and each shell has its own function that turns a hint into
 * that shell's action. Each script builder emits fixed helper functions in raw strings and
 * generates the per-command parts around them, in command order. CompletionScript picks the
 * builder by shell name and throws UsageError for any other name, so the command calls it in
 * Configure to refuse a bad operand and again in Run to print.
 */
#include "cli/Completion.h"

#include <cstdio>
#include <map>

#include "TovikVersion.h"
#include "batch/ExitStatus.h"
#include "batch/Values.h"
#include "platform/Texts.h"

namespace tovik::cli {

namespace {

// What the value of an option is, for completing it; an option not listed takes free text.
enum class ValueHint { Free, Adapter, SerialDevice, IniFile, PlanFile, AnyFile, FieldList, Words };

// The field words is read only for ValueHint::Words. A default-built value is Free with no words,
// which is what ValueOf returns for an option missing from its table, such as "--wait".
struct OptionValue {
  ValueHint hint = ValueHint::Free;
  std::vector<std::string> words;  // ValueHint::Words
};

OptionValue ValueOf(const std::string& option) {
  // Built once, on the first call, so BaudRates and ModelNames are read a single time. Keys are
  // spec names with their dashes, never the "--name=value" form.
  static const std::map<std::string, OptionValue> values = {
      {"--adapter", {ValueHint::Adapter, {}}},
      {"--serial", {ValueHint::SerialDevice, {}}},
      {"--config", {ValueHint::IniFile, {}}},
      {"--plan", {ValueHint::PlanFile, {}}},
      {"--journal", {ValueHint::AnyFile, {}}},
      {"--only", {ValueHint::FieldList, {}}},
      {"--except", {ValueHint::FieldList, {}}},
      {"--baud", {ValueHint::Words, BaudRates()}},
      {"--model", {ValueHint::Words, ModelNames()}},
      {"--dhcp", {ValueHint::Words, {"on", "off"}}},
      {"--uart", {ValueHint::Words, {"115200,8,1,None", "9600,8,1,None"}}},
      {"--lang", {ValueHint::Words, {"en", "zh"}}},
      {"--encoding", {ValueHint::Words, {"utf-8", "gbk"}}},
      {"--csv-for", {ValueHint::Words, {"excel"}}},
  };
  auto it = values.find(option);
  return it == values.end() ? OptionValue{} : it->second;
}

// A command's options as completed: its own, and the language every command takes (main takes it
// out before a command parses its options).
std::vector<OptionSpec> CompletedSpecs(const Command& command) {
  // A copy of the command's specs plus --lang, so every command's completion offers --lang and its
  // two words.
  auto specs = command.Specs();
  specs.push_back({"--lang", true, false});
  return specs;
}

std::vector<std::string> WritableFields() {
  std::vector<std::string> fields;
  // Only rows marked oneKey count: these are the names offered inside --only and --except lists,
  // the same rows PrintCsv writes as columns.
  for (const auto& row : Catalogue()) {
    if (row.oneKey) fields.push_back(FieldName(row));
  }
  return fields;
}

std::string Words(const std::vector<std::string>& words, const char* separator = " ") {
  std::string text;
  // The separator goes only between words: {"bash", "zsh", "fish"} with ", " gives "bash, zsh,
  // fish", and an empty list gives an empty string.
  for (const auto& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// A text in single quotes for any of the three shells; neither the program's texts nor the actions
// written here hold one.
std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string Header(const char* shell) {
  return std::string("# ") + shell +
         " completion for tovik-cli " TOVIK_VERSION ", written by 'tovik-cli completion " + shell +
         "'\n# from the program's own lists of commands, options and fields.\n";
}

const char* const kGlobalOptions = "--help --version -V";

// What completes an option's value in bash.
std::string BashValueAction(const OptionValue& value) {
  // Each string lands in a bash case arm that returns right after it. Free has no action here,
  // because BashScript gives all free-text options one shared arm.
  switch (value.hint) {
    case ValueHint::Adapter:
      return "mapfile -t COMPREPLY < <(compgen -W \"$(_tovik_cli_adapters)\" -- \"$cur\")";
    case ValueHint::SerialDevice:
      // When no device file exists, COMPREPLY is empty and _filedir offers paths instead, so a
      // device can still be typed.
      return "mapfile -t COMPREPLY < <(compgen -W \"$(_tovik_cli_serial_devices)\" -- \"$cur\")\n"
             "      ((${#COMPREPLY[@]})) || _filedir";
    case ValueHint::IniFile:
      return "_filedir ini";
    case ValueHint::PlanFile:
      return "_filedir '@(csv|json)'";
    case ValueHint::AnyFile:
      return "_filedir";
    case ValueHint::FieldList:
      // The field names are fixed into the script when it is written and passed as one argument,
      // which the helper splits on spaces.
      return "_tovik_cli_field_list \"" + Words(WritableFields()) + "\"";
    case ValueHint::Words:
      return "mapfile -t COMPREPLY < <(compgen -W \"" + Words(value.words) + "\" -- \"$cur\")";
    default:
      return "";
  }
}

// bash: one function; the options of each command, then what each option's value may be.
std::string BashScript(const std::vector<std::unique_ptr<Command>>& commands) {
  // _init_completion -n = keeps "--option=value" as one word, which the split further down relies
  // on. The command position is handled before the per-command case, and an unknown command gets
  // no completion.
  std::string s = Header("bash");
  s += R"(
_tovik_cli_adapters() {
  local dev
  for dev in /sys/class/net/*; do
    dev=${dev##*/}
    [[ $dev == lo || $dev == '*' ]] || printf '%s\n' "$dev"
  done
}

_tovik_cli_serial_devices() {
  local dev
  for dev in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* /dev/ttyAMA* /dev/rfcomm*; do
    [[ -e $dev ]] && printf '%s\n' "$dev"
  done
}

# A comma-separated list of fields: the names not chosen yet, after the ones given.
_tovik_cli_field_list() {
  local head="" last=$cur field left=()
  if [[ $cur == *,* ]]; then
    head=${cur%,*},
    last=${cur##*,}
  fi
  for field in $1; do
    [[ ",$head" == *",$field,"* ]] || left+=("$field")
  done
  mapfile -t COMPREPLY < <(compgen -P "$head" -W "${left[*]}" -- "$last")
}

_tovik_cli() {
  local cur prev words cword
  _init_completion -n = || return

)";
  std::vector<std::string> names;
  for (const auto& c : commands) names.push_back(c->Name());
  s += "  if ((cword == 1)); then\n";
  s += "    mapfile -t COMPREPLY < <(compgen -W \"" + Words(names) + " " + kGlobalOptions +
       "\" -- \"$cur\")\n    return\n  fi\n\n";
  // One arm per command sets its options. A command taking an operand also gets the shell names,
  // offered only as the second word.
  s += "  local options operands=\"\"\n  case ${words[1]} in\n";
  for (const auto& c : commands) {
    std::vector<std::string> options;
    for (const auto& spec : CompletedSpecs(*c)) options.push_back(spec.name);
    s += std::string("    ") + c->Name() + ") options=\"" + Words(options) + "\"";
    if (c->TakesOperand()) {
      s += "; operands=\"" + Words(CompletionShells()) + "\"";
    }
    s += " ;;\n";
  }
  s += "    *) return ;;\n  esac\n\n";
  s += R"(  if [[ -n $operands ]] && ((cword == 2)) && [[ $cur != -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$operands" -- "$cur")
    return
  fi

  # "--option=value" completes like "--option value".
  if [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  elif [[ " $options " != *" $prev "* ]]; then
    prev=""
  fi

  case $prev in
)";
  // Every option that takes a value, once, with what completes it.
  std::map<std::string, OptionValue> valued;
  // Keyed by name, so an option that several commands share gets one arm, and the arms come out
  // sorted. ValueOf depends only on the name, so overwriting a key changes nothing.
  for (const auto& c : commands) {
    for (const auto& spec : CompletedSpecs(*c)) {
      if (spec.takesValue) valued[spec.name] = ValueOf(spec.name);
    }
  }
  std::vector<std::string> free;
  for (const auto& [name, value] : valued) {
    if (value.hint == ValueHint::Free) {
      free.push_back(name);
      continue;
    }
    s += "    " + name + ")\n      " + BashValueAction(value) + "\n      return\n      ;;\n";
  }
  // Free-text options share one arm of the form "--wait | ...)", which returns with no replies, so
  // bash offers nothing after such an option instead of the option names.
  if (!free.empty()) s += "    " + Words(free, " | ") + ")\n      return\n      ;;\n";
  s += R"(  esac

  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
}

complete -F _tovik_cli tovik-cli
)";
  return s;
}

// zsh: _arguments per command; a value's action from its hint.
std::string ZshAction(const OptionValue& value) {
  // The string becomes the action part of an _arguments spec. The default " " is zsh's blank
  // action: the option still takes a value, but no matches are offered.
  switch (value.hint) {
    case ValueHint::Adapter:
      return "_net_interfaces";
    case ValueHint::SerialDevice:
      return "_tovik_cli_serial_devices";
    case ValueHint::IniFile:
      return "_files -g \"*.ini(-.)\"";
    case ValueHint::PlanFile:
      return "_files -g \"*.(csv|json)(-.)\"";
    case ValueHint::AnyFile:
      return "_files";
    case ValueHint::FieldList:
      return "_sequence compadd - " + Words(WritableFields());
    case ValueHint::Words:
      return "(" + Words(value.words) + ")";
    default:
      return " ";
  }
}

std::string ZshScript(const std::vector<std::unique_ptr<Command>>& commands) {
  // "#compdef" must be the very first line for compinit to load the file as tovik-cli's
  // completion.
  std::string s = "#compdef tovik-cli\n" + Header("zsh");
  s += R"(
_tovik_cli_serial_devices() {
  local -a devices
  devices=(/dev/serial/by-id/*(N) /dev/ttyUSB*(N) /dev/ttyACM*(N) /dev/ttyS*(N) /dev/ttyAMA*(N)
           /dev/rfcomm*(N))
  if (( ${#devices} )); then
    _wanted devices expl 'serial device' compadd -a devices
  else
    _files
  fi
}

_tovik-cli() {
  local -a commands
  commands=(
)";
  for (const auto& c : commands) {
    s += "    " + Quoted(std::string(c->Name()) + ":" + Text(c->Summary())) + "\n";
  }
  // After the command, shifting words and lowering CURRENT makes _arguments see the command as the
  // program name, so its options and operand count from position 1.
  s += R"(  )
  if (( CURRENT == 2 )); then
    if [[ $PREFIX == -* ]]; then
      compadd -- )" +
       std::string(kGlobalOptions) + R"(
    else
      _describe -t commands 'tovik-cli command' commands
    fi
    return
  fi
  local command=${words[2]}
  shift words
  (( CURRENT-- ))
  case $command in
)";
  for (const auto& c : commands) {
    s += std::string("    ") + c->Name() + ")\n      _arguments -S";
    for (const auto& spec : CompletedSpecs(*c)) {
      // A "*" prefix lets _arguments offer a repeatable option again after use. "=:" accepts the
      // value either as "--name=value" or as the next word, and the message is the name without
      // dashes, e.g. "--config=:config:" followed by the ini-file action.
      std::string arg = spec.repeatable ? "*" : "";
      arg += spec.name;
      if (spec.takesValue) {
        arg += "=:" + spec.name.substr(2) + ":" + ZshAction(ValueOf(spec.name));
      }
      s += " \\\n        " + Quoted(arg);
    }
    if (c->TakesOperand())
      s += " \\\n        " + Quoted("1:shell:(" + Words(CompletionShells()) + ")");
    s += "\n      ;;\n";
  }
  s += R"(  esac
}

_tovik-cli "$@"
)";
  return s;
}

// The flags of a fish `complete` line for an option's value.
std::string FishValueFlags(const OptionValue& value) {
  // -x asks for a value and offers no files, and -r asks for a value. -F turns file completion
  // back on against the script-wide "complete -c tovik-cli -f".
  switch (value.hint) {
    case ValueHint::Adapter:
      return " -x -a '(__fish_print_interfaces)'";
    case ValueHint::SerialDevice:
      return " -r -F -a '(__tovik_cli_serial_devices)'";
    case ValueHint::IniFile:
    case ValueHint::PlanFile:
    case ValueHint::AnyFile:
      return " -r -F";
    case ValueHint::FieldList:
      return " -x -a '(__tovik_cli_field_list " + Words(WritableFields()) + ")'";
    case ValueHint::Words:
      return " -x -a " + Quoted(Words(value.words));
    default:
      return " -x";
  }
}

// fish: one `complete` line per command and option.
std::string FishScript(const std::vector<std::unique_ptr<Command>>& commands) {
  std::string s = Header("fish");
  std::vector<std::string> names;
  for (const auto& c : commands) names.push_back(c->Name());
  s += R"(
function __tovik_cli_serial_devices
    for device in /dev/serial/by-id/* /dev/ttyUSB* /dev/ttyACM* /dev/ttyS* /dev/ttyAMA* /dev/rfcomm*
        test -e $device; and echo $device
    end
end

# A comma-separated list of fields: the names not chosen yet, after the ones given.
function __tovik_cli_field_list
    set -l token (string replace -r -- '^--[a-z-]+=' '' (commandline -ct))
    set -l head (string replace -r -- '[^,]*$' '' $token)
    set -l chosen (string split , -- $head)
    for field in $argv
        contains -- $field $chosen; or echo $head$field
    end
end

complete -c tovik-cli -f
)";
  s += "complete -c tovik-cli -n __fish_use_subcommand -s h -l help -d " +
       Quoted(Text("cli.completion.commands")) + "\n";
  s += "complete -c tovik-cli -n __fish_use_subcommand -s V -l version -d " +
       Quoted(Text("cli.completion.version")) + "\n";
  for (const auto& c : commands) {
    s += "complete -c tovik-cli -n __fish_use_subcommand -a " + std::string(c->Name()) + " -d " +
         Quoted(Text(c->Summary())) + "\n";
  }
  for (const auto& c : commands) {
    const std::string when = "-n '__fish_seen_subcommand_from " + std::string(c->Name()) + "'";
    if (c->TakesOperand()) {
      s += "complete -c tovik-cli " + when + " -x -a " + Quoted(Words(CompletionShells())) + "\n";
    }
    for (const auto& spec : CompletedSpecs(*c)) {
      std::string line = "complete -c tovik-cli " + when + " -l " + spec.name.substr(2);
      // Matches the parser, which reads "-h" as "--help".
      if (spec.name == "--help") line += " -s h";
      if (spec.takesValue) line += FishValueFlags(ValueOf(spec.name));
      s += line + "\n";
    }
  }
  return s;
}

}  // namespace

const std::vector<std::string>& CompletionShells() {
  static const std::vector<std::string> shells = {"bash", "zsh", "fish"};
  return shells;
}

std::string CompletionScript(const std::string& shell) {
  const auto commands = AllCommands();
  if (shell == "bash") return BashScript(commands);
  if (shell == "zsh") return ZshScript(commands);
  if (shell == "fish") return FishScript(commands);
  const std::string shells = Words(CompletionShells(), ", ");
  // A missing operand arrives as an empty shell and gets its own message. Both messages name the
  // shells as "bash, zsh, fish".
  throw UsageError(
      shell.empty() ? Message("cli.completion.name_shell", {{"shells", shells}})
                    : Message("cli.completion.not_shell", {{"shells", shells}, {"shell", shell}}));
}

std::string CompletionCommand::Help() const {
  return std::string(Text("cli.help.completion")) + "\n";
}

void CompletionCommand::Configure(const ParsedOptions& /*options*/) {
  CompletionScript(shell_);  // refuses an unknown shell as a usage error
}

int CompletionCommand::Run() {
  std::fputs(CompletionScript(shell_).c_str(), stdout);
  return Code(ExitStatus::Ok);
}

}  // namespace tovik::cli
