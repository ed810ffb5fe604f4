/*
 * Runs the thread's message loop around a hidden message-only window. Timers live in a LoopQueue,
 * and one WM_TIMER on that window is re-armed for the earliest due time. Watched sockets post
 * kSocketMessage through WSAAsyncSelect. RunOnce waits for input or the next due time, then
 * dispatches waiting messages through the thread's filter, then the due timers. Quit may come from
 * another thread, so it sets an interlocked flag and posts a message to wake the wait.
 */
#include "platform/win32/Win32Loop.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tovik {

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;
// Each of these events reaches OnSocket, which runs the socket's watches whatever the event was.
constexpr long kSocketEvents = FD_READ | FD_ACCEPT | FD_CLOSE | FD_CONNECT;
const wchar_t kClassName[] = L"TovikLoopWindow";

void RegisterLoopClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) throw std::runtime_error("the event loop's window class cannot be registered");
}

// The message filter of the thread's loops (the window lives on the one thread that runs them).
std::function<bool(MSG&)>& MessageFilter() {
  static thread_local std::function<bool(MSG&)> filter;
  return filter;
}

}  // namespace

Win32Loop::Win32Loop() {
  RegisterLoopClass();
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) throw std::runtime_error("the event loop's window cannot be created");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // USERDATA is set before the procedure is swapped in, so WindowProc finds its loop from the
  // first message it handles.
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Loop::WindowProc));
}

Win32Loop::~Win32Loop() {
  // Each watched socket is unhooked from the window first, and USERDATA is cleared, so later
  // messages go to DefWindowProcW.
  for (const auto& [handle, watch] : watches_) WSAAsyncSelect(watch.first, window_, 0, 0);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

std::int64_t Win32Loop::NowMs() const {
  return static_cast<std::int64_t>(GetTickCount64());
}

// The tick count is whole milliseconds: counting from the next one keeps a module's pause from
// ever being shorter than asked.
EventLoop::Handle Win32Loop::After(int delayMs, Callback cb) {
  const int delay = std::max(delayMs, 0);
  // With NowMs at 1000, After(5) is due at 1006, so at least 5 whole ms pass even if the tick was
  // about to change; After(0) is due at 1000.
  const Handle handle = queue_.AddTimer(NowMs() + delay + (delay > 0 ? 1 : 0), std::move(cb));
  ArmTimer();
  return handle;
}

void Win32Loop::Cancel(Handle handle) {
  queue_.CancelTimer(handle);
}

EventLoop::Handle Win32Loop::WatchReadable(int fd, Callback cb) {
  const SOCKET socket = static_cast<SOCKET>(fd);
  const Handle handle = nextWatch_++;
  watches_[handle] = {socket, std::move(cb)};
  // Each call replaces the socket's selection on this window, so several watches on one socket
  // share it.
  WSAAsyncSelect(socket, window_, kSocketMessage, kSocketEvents);
  return handle;
}

void Win32Loop::Unwatch(Handle handle) {
  auto it = watches_.find(handle);
  if (it == watches_.end()) return;
  const SOCKET socket = it->second.first;
  watches_.erase(it);
  // The socket's messages stop only when its last watch goes.
  const bool stillWatched = std::any_of(watches_.begin(), watches_.end(), [socket](const auto& w) {
    return w.second.first == socket;
  });
  // The socket stays non-blocking, as the socket layer made it.
  if (!stillWatched) WSAAsyncSelect(socket, window_, 0, 0);
}

void Win32Loop::Pause(int ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

void Win32Loop::Quit() {
  InterlockedExchange(&quit_, 1);
  // WM_NULL wakes a RunOnce waiting in MsgWaitForMultipleObjectsEx, so it sees the flag.
  PostMessageW(window_, WM_NULL, 0, 0);
}

LRESULT CALLBACK Win32Loop::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* loop = reinterpret_cast<Win32Loop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (loop && message == kSocketMessage) {
    loop->OnSocket(static_cast<SOCKET>(wParam));
    return 0;
  }
  if (loop && message == WM_TIMER && wParam == kTimerId) {
    // WM_TIMER repeats; killing it first and re-arming after the due timers run aims it at the
    // next due time, including timers the handlers added.
    KillTimer(hwnd, kTimerId);
    loop->RunDueTimers();
    loop->ArmTimer();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Loop::OnSocket(SOCKET socket) {
  // Copies: a handler may unwatch itself or others.
  std::vector<std::pair<Handle, Callback>> ready;
  for (const auto& [handle, watch] : watches_) {
    if (watch.first == socket) ready.emplace_back(handle, watch.second);
  }
  for (const auto& [handle, cb] : ready) {
    // A watch removed by an earlier handler in this pass is skipped.
    if (watches_.count(handle)) Dispatch(cb);
  }
}

bool Win32Loop::RunDueTimers() {
  return queue_.RunDue(NowMs(), [this](const Callback& cb) { Dispatch(cb); });
}

void Win32Loop::ArmTimer() {
  const std::int64_t due = queue_.NextDue();
  if (due < 0) {
    KillTimer(window_, kTimerId);
    return;
  }
  // A timer already overdue still waits USER_TIMER_MINIMUM; long waits are capped at 2^30 ms.
  const std::int64_t wait = std::clamp<std::int64_t>(due - NowMs(), USER_TIMER_MINIMUM, 1 << 30);
  SetTimer(window_, kTimerId, static_cast<UINT>(wait), nullptr);
}

bool Win32Loop::DispatchMessages() {
  bool ran = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ran = true;
    if (msg.message == WM_QUIT) {
      InterlockedExchange(&quit_, 1);
      break;
    }
    if (MessageFilter() && MessageFilter()(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return ran;
}

bool Win32Loop::RunOnce(int maxWaitMs) {
  DWORD wait = static_cast<DWORD>(std::max(maxWaitMs, 0));
  const std::int64_t due = queue_.NextDue();
  if (due >= 0) wait = static_cast<DWORD>(std::clamp<std::int64_t>(due - NowMs(), 0, wait));
  // MWMO_INPUTAVAILABLE also returns for input already queued but not yet seen; the result is
  // ignored, because messages and timers are checked anyway.
  MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  bool ran = DispatchMessages();
  ran = RunDueTimers() || ran;
  ArmTimer();
  return ran;
}

void Win32Loop::Run() {
  while (!QuitRequested()) RunOnce(1000);
  InterlockedExchange(&quit_, 0);
}

void Win32Loop::RunFor(int ms) {
  const std::int64_t end = NowMs() + std::max(ms, 0);
  // Unlike Run, RunFor and RunUntil leave a quit request set.
  while (!QuitRequested()) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) break;
    RunOnce(static_cast<int>(left));
  }
}

bool Win32Loop::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t end = NowMs() + std::max(timeoutMs, 0);
  while (!done() && !QuitRequested()) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) break;
    RunOnce(static_cast<int>(left));
  }
  return done();
}

void SetMessageFilter(std::function<bool(MSG&)> filter) {
  MessageFilter() = std::move(filter);
}

}  // namespace tovik
