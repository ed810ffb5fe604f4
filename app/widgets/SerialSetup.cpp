#include "app/widgets/SerialSetup.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Texts.h"

namespace tovik {

TWindowComPort::TWindowComPort(std::string name, Dialogs& dialogs,
                               std::unique_ptr<SerialDevice> device)
    : TComPort(std::move(name), std::move(device)), dialogs_(dialogs) {}

void TWindowComPort::ShowSetupDialog() {
  const std::vector<std::string> ports = AvailablePorts();
  SerialSettings chosen = SetupProposal(ports);
  const bool accepted = dialogs_.SerialSetup(chosen, ports);
  // The computer counts as having no serial port when the system lists none and the operator
  // named none either: a typed device path (a pseudo-terminal, a network serial bridge) accepted
  // with OK is always tried, so ports the system does not enumerate stay usable.
  if (ports.empty() && (!accepted || chosen.port.empty())) {
    throw std::runtime_error(Text("box.no_serial_port"));
  }
  if (accepted) ApplySettings(chosen);
}

}  // namespace tovik
