/*
 * Answers dialog requests without a user: a message box goes to standard error and is answered Ok,
 * and serial setup is declined.
 */
#include "cli/CliDialogs.h"

#include <cstdio>

namespace tovik::cli {

BoxAnswer CliDialogs::MessageBox(const MessageBoxRequest& request) {
  std::string line = "tovik-cli: " + request.caption + " " + request.text + "\n";
  std::fputs(line.c_str(), stderr);
  return BoxAnswer::Ok;
}

bool CliDialogs::SerialSetup(SerialSettings&, const std::vector<std::string>&) {
  return false;
}

}  // namespace tovik::cli
