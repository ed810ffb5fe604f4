#pragma once
// The window's side of its module session: the channel (the socket or the serial port the window
// is switched to, addressed to the module chosen in the list) and the events, which become field
// updates, log lines and boxes.

#include <memory>

#include "protocol/ModuleSession.h"

namespace tovik {

class TFrmMain;

std::unique_ptr<SessionChannel> MakeWindowChannel(TFrmMain& form);
std::unique_ptr<SessionEvents> MakeWindowEvents(TFrmMain& form);

// Puts finished frame bytes on the window's current channel: a serial line write, or one datagram
// of exactly the frame's length to 255.255.255.255, port 5000. Results are not examined (failures
// surface through the socket's and the port's own reporting).
void SendFrame(TFrmMain& form, const std::string& frame);

}  // namespace tovik
