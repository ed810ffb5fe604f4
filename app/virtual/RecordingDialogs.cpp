/*
 * Records every box and serial setup request for tests and answers from fields the test sets.
 * MessageBox counts nesting around the whileOpen hook, so a box opened from inside that hook sees
 * depth 2 and raises maxDepth.
 */
#include "app/virtual/RecordingDialogs.h"

#include <algorithm>
#include <stdexcept>

namespace tovik {

BoxAnswer RecordingDialogs::MessageBox(const MessageBoxRequest& request) {
  boxes.push_back(request);
  ++depth_;
  maxDepth = std::max(maxDepth, depth_);
  // The guard lowers the depth even when whileOpen throws.
  struct Closing {
    int& depth;
    ~Closing() { --depth; }
  } closing{depth_};
  if (whileOpen) whileOpen(request, depth_);
  return answer;
}

bool RecordingDialogs::SerialSetup(SerialSettings& settings,
                                   const std::vector<std::string>& ports) {
  ++serialSetups;
  // Counted first, then the error is checked before the hook.
  if (!setupError.empty()) throw std::runtime_error(setupError);
  if (!onSerialSetup) return false;
  return onSerialSetup(settings, ports);
}

std::vector<std::string> RecordingDialogs::Texts() const {
  std::vector<std::string> texts;
  for (const auto& b : boxes) texts.push_back(b.text);
  return texts;
}

}  // namespace tovik
