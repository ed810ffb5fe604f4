#include "platform/Folders.h"

#include <cstdlib>

namespace tovik {

std::string UserStateFile(const std::string& name) {
  // Relative values are to be ignored: they would put the file wherever the program was started.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/tovik/" + name;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/tovik/" + name;
  return {};
}

bool IsFolderSeparator(char c) {
  return c == '/';
}

}  // namespace tovik
