/*
 * Uses the installed socket layer when one is set, else the system's own.
 */
#include "platform/SocketApi.h"

namespace tovik {

namespace {
SocketApi* installed = nullptr;
}

SocketApi& Sockets() {
  return installed ? *installed : SystemSockets();
}

void SetSockets(SocketApi* api) {
  installed = api;
}

}  // namespace tovik
