/*
 * Runs a handler so that an exception ends only that handler. Its message goes to the display that
 * was set, or to standard error when none was set.
 */
#include "platform/EventLoop.h"

#include <cstdio>
#include <exception>

#include "platform/Texts.h"

namespace tovik {

void EventLoop::Dispatch(const Callback& fn) {
  std::string what;
  try {
    fn();
    return;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = Text("error.unknown_exception");
  }
  if (display_) {
    display_(what);
  } else {
    std::fprintf(stderr, "tovik: %s\n", what.c_str());
  }
}

}  // namespace tovik
