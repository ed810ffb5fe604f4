/*
 * Builds a frame without checking its length; the caller compares it with kMaxFrameBytes. Encoding
 * comes first, so an unencodable command returns nullopt before any envelope is assembled.
 */
#include "platform/Encoding.h"
#include "protocol/FrameBuilder.h"

namespace tovik {

std::optional<std::string> BuildFrame(std::string_view command, bool serial,
                                      std::string_view moduleAddress, std::string_view localMac) {
  auto bytes = Utf8ToCp936(command);
  if (!bytes) return std::nullopt;
  std::string frame;
  if (!serial) {
    frame.append("<").append(moduleAddress).append(">,<").append(localMac).append(">,");
  }
  frame += *bytes;
  frame += "\r\n";
  return frame;
}

}  // namespace tovik
