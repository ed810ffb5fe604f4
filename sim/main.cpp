// tovik-sim: simulated converter modules for tests and demonstrations (see --help).
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "Options.h"
#include "Paths.h"
#include "Simulator.h"
#include "TovikVersion.h"

int main(int argc, char** argv) {
  using namespace tovik::sim;
  Options options;
  try {
    options = ParseOptions(argc, argv);
    // Refused before anything is set up, so that nothing has to be undone.
    if (options.serial && options.serialDevice.empty() && !options.serialLink.empty()) {
      CheckLinkPlace(options.serialLink);
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tovik-sim: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("tovik-sim " TOVIK_VERSION);
    return 0;
  }
  try {
    Simulator simulator(std::move(options));
    return simulator.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tovik-sim: %s\n", e.what());
    return 1;
  }
}
