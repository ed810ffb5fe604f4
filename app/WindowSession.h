#pragma once
// The window's side of its module session: the events, which become field updates, log lines and
// boxes. (Its channel is the core's SwitchedChannel, made in app/Umain.cpp.)

#include <memory>

#include "protocol/ModuleSession.h"

namespace tovik {

class TFrmMain;

std::unique_ptr<SessionEvents> MakeWindowEvents(TFrmMain& form);

}  // namespace tovik
