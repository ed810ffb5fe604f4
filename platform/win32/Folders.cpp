#include "platform/Folders.h"

#include <cstdlib>

namespace tovik {

std::string UserStateFile(const std::string& name) {
  // The user's local application data, beside what other programs keep per machine.
  const char* local = std::getenv("LOCALAPPDATA");
  if (local && *local) return std::string(local) + "\\tovik\\" + name;
  return {};
}

bool IsFolderSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace tovik
