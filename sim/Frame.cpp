/*
 * Splits one UDP frame into target, PC address and command. Each delimiter is checked in turn, and
 * the first one missing ends the parse with its reason. The views returned point into the caller's
 * bytes.
 */
#include "Frame.h"

namespace tovik::sim {

FrameParse ParseFrame(std::string_view bytes) {
  const auto drop = [](const char* reason) { return FrameParse{false, {}, reason}; };
  if (bytes.empty() || bytes[0] != '<') return drop("frame does not begin with '<'");
  const size_t close1 = bytes.find('>', 1);
  if (close1 == std::string_view::npos) return drop("no '>' after the module address");
  if (bytes.substr(close1 + 1, 2) != ",<") return drop("no \",<\" after the module address");
  // The search starts after ",<", so "<A>,<B>,AT\r\n" gives target "A", PC address "B" and command
  // "AT". An empty address, as in "<A>,<>,AT\r\n", is accepted.
  const size_t close2 = bytes.find('>', close1 + 3);
  if (close2 == std::string_view::npos) return drop("no '>' after the PC address");
  if (bytes.substr(close2 + 1, 1) != ",") return drop("no ',' after the PC address");
  std::string_view command = bytes.substr(close2 + 2);
  if (command.size() < 2 || command.substr(command.size() - 2) != "\r\n") {
    return drop("frame does not end with CR LF");
  }
  command.remove_suffix(2);
  return {true,
          {bytes.substr(1, close1 - 1), bytes.substr(close1 + 3, close2 - close1 - 3), command},
          nullptr};
}

}  // namespace tovik::sim
