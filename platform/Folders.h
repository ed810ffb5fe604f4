#pragma once
// Where the program keeps what it writes for the user, as the system names its folders.

#include <string>

namespace tovik {

// The place of a file the program keeps about its own runs for this user (the write journal):
// $XDG_STATE_HOME/tovik/NAME (~/.local/state/tovik/NAME) on a POSIX system,
// %LOCALAPPDATA%\tovik\NAME on Windows. Empty when the system names no such folder.
std::string UserStateFile(const std::string& name);

// Whether `c` separates the folders of a path.
bool IsFolderSeparator(char c);

}  // namespace tovik
