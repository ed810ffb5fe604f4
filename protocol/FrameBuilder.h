#pragma once
// The bytes of one command on the wire, and putting them there. Set operations build the frame
// first and check it, so that a frame the module could not take is refused before anything is
// stored, logged or sent.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovik {

// A module keeps a frame in a 100-byte text buffer with its terminator, so the whole frame, UDP
// envelope included, may hold at most 99 bytes.
inline constexpr std::size_t kMaxFrameBytes = 99;

// The frame of `command` (UTF-8, without CR LF) on the given channel: on the serial channel the
// command's CP936 bytes and CR LF; on UDP "<" + module address + ">,<" + local MAC + ">," + command
// + CR LF. The module address goes out as the bytes the module sent. nullopt when the command holds
// a character CP936 cannot encode.
std::optional<std::string> BuildFrame(std::string_view command, bool serial,
                                      std::string_view moduleAddress, std::string_view localMac);

}  // namespace tovik
