// The simulator's side of a frame: the envelope parser, then the module's command interpreter, on
// a strict module and a lenient one. Every frame either is dropped with a reason or gets a reply
// ending in CR LF; a strict module only ever holds values of the form it accepts.

#include "Frame.h"
#include "Module.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace tovik::sim;
using tovik::fuzz::Require;

void Run(bool lenient, std::string_view command) {
  ModuleSpec spec;
  spec.ip = "198.18.1.10";
  spec.lenient = lenient;
  Module module(spec, "4E:17:00:00:00:0A");
  const Module::Outcome out = module.Execute(command);
  Require(out.reply.size() >= 2 && out.reply.compare(out.reply.size() - 2, 2, "\r\n") == 0,
          "a reply ends with CR LF", out.reply);
  if (lenient) return;
  for (const auto& [key, value] : module.Params()) {
    if (key == "VER") continue;
    Require(ValidValue(key, value), "a strict module holds only values it accepts", value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const FrameParse parsed = ParseFrame(bytes);
  if (!parsed.ok) {
    Require(parsed.reason != nullptr, "a dropped frame says why");
    return 0;
  }
  const auto inside = [&](std::string_view part) {
    return part.data() >= bytes.data() && part.data() + part.size() <= bytes.data() + bytes.size();
  };
  Require(
      inside(parsed.frame.target) && inside(parsed.frame.pcAddress) && inside(parsed.frame.command),
      "the frame's parts lie within its bytes");
  Run(false, parsed.frame.command);
  Run(true, parsed.frame.command);
  return 0;
}
