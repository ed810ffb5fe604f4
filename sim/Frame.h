#pragma once
// The envelope of a frame from the PC over UDP: "<" target ">,<" pc address ">," command CR LF.
// Pure parsing: no I/O, no module state.

#include <string_view>

namespace tovik::sim {

struct Frame {
  std::string_view target;     // the module address the frame is for ("00:00:00:00:00:00": all)
  std::string_view pcAddress;  // the PC's own address, as it sent it
  std::string_view command;    // without its CR LF
};

struct FrameParse {
  bool ok = false;
  Frame frame;                   // when ok; views into the bytes parsed
  const char* reason = nullptr;  // why the frame is dropped, when not ok
};

FrameParse ParseFrame(std::string_view bytes);

}  // namespace tovik::sim
