#pragma once
// The real-time event loop on Windows: a thread's message loop with a message-only window. Timers
// are kept in our own queue and fire from that window's WM_TIMER (armed for the earliest due
// time), so they also run inside the modal loops of message boxes and dialogs; watched sockets
// announce themselves to the window through WSAAsyncSelect. A pause really sleeps, dispatching
// nothing. The window's face runs Run() as its message loop; the command line uses the same turns
// as the Linux loop (RunOnce, RunFor, RunUntil).

#include <winsock2.h>
// winsock2.h before windows.h
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>

#include "platform/LoopQueue.h"
#include "platform/System.h"
#include "platform/win32/MessageFilter.h"

namespace tovik {

class Win32Loop : public RealTimeLoop {
 public:
  Win32Loop();
  ~Win32Loop() override;
  Win32Loop(const Win32Loop&) = delete;
  Win32Loop& operator=(const Win32Loop&) = delete;

  std::int64_t NowMs() const override;
  Handle After(int delayMs, Callback cb) override;
  void Cancel(Handle handle) override;
  // `fd` is a socket.
  Handle WatchReadable(int fd, Callback cb) override;
  void Unwatch(Handle handle) override;
  void Pause(int ms) override;
  // May be called from any thread (a console control handler's among them).
  void Quit() override;

  // Runs until Quit() or a WM_QUIT; clears the request on return.
  void Run() override;
  void RunFor(int ms) override;
  bool RunUntil(const std::function<bool()>& done, int timeoutMs) override;
  // One turn: waits up to `maxWaitMs` for a message or the next timer, then dispatches the
  // thread's waiting messages and the due timers. Returns whether anything ran.
  bool RunOnce(int maxWaitMs) override;
  bool QuitRequested() const override { return quit_ != 0; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnSocket(SOCKET socket);
  bool RunDueTimers();
  void ArmTimer();
  bool DispatchMessages();

  HWND window_ = nullptr;
  LoopQueue queue_;
  Handle nextWatch_ = 1;
  std::map<Handle, std::pair<SOCKET, Callback>> watches_;
  volatile LONG quit_ = 0;
};

}  // namespace tovik
