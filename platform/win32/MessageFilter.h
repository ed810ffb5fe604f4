#pragma once
// The hook through which the window's view sees the thread's messages before the system loop
// translates and dispatches them (dialog keys, accelerators).

#include <winsock2.h>
// winsock2.h before windows.h
#include <windows.h>

#include <functional>

namespace tovik {

// Called for every message a loop of this thread takes off the queue before it is translated and
// dispatched; returning true means the caller handled it (IsDialogMessage, accelerators). The
// window's view sets it for as long as its window lives; nullptr removes it.
void SetMessageFilter(std::function<bool(MSG&)> filter);

}  // namespace tovik
