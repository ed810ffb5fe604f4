// A stand-in for netsh's firewall rules in the installer's test: "add rule" keeps the rule's
// arguments in netsh-rules.txt beside this program, "show rule name=..." lists a kept rule (or
// none, status 1), "delete rule name=..." forgets it. Enough for the installer to see a rule it
// made listed, as Windows' netsh lists it, where Wine's netsh lists nothing.
#include <windows.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string RulesFile() {
  char path[MAX_PATH];
  DWORD size = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file(path, size);
  return file.substr(0, file.find_last_of('\\') + 1) + "netsh-rules.txt";
}

std::string NameOf(const std::string& line) {
  const auto start = line.find("name=\"");
  if (start == std::string::npos) return {};
  const auto end = line.find('"', start + 6);
  return line.substr(start + 6, end - start - 6);
}

std::vector<std::string> Rules() {
  std::vector<std::string> rules;
  std::ifstream in(RulesFile());
  for (std::string line; std::getline(in, line);) rules.push_back(line);
  return rules;
}

}  // namespace

int main() {
  const std::string line = GetCommandLineA();
  const std::string name = NameOf(line);
  std::vector<std::string> rules = Rules();
  if (line.find(" add rule ") != std::string::npos) {
    std::ofstream(RulesFile(), std::ios::app) << line.substr(line.find(" add rule ")) << "\n";
    std::cout << "Ok.\n";
    return 0;
  }
  bool found = false;
  std::ofstream kept;
  if (line.find(" delete rule ") != std::string::npos) kept.open(RulesFile(), std::ios::trunc);
  for (const std::string& rule : rules) {
    const bool match = NameOf(rule) == name;
    found = found || match;
    if (kept.is_open() && !match) kept << rule << "\n";
    if (!kept.is_open() && match) std::cout << "Rule Name: " << name << "\n" << rule << "\n";
  }
  if (!found) std::cout << "No rules match the specified criteria.\n";
  return found ? 0 : 1;
}
