#include "app/gui/qt/QtLoop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <thread>

namespace tovik {

QtLoop::QtLoop() = default;

QtLoop::~QtLoop() {
  // The children of owner_ go with it; their callbacks must not run any more.
  timers_.clear();
  watches_.clear();
}

std::int64_t QtLoop::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

EventLoop::Handle QtLoop::After(int delayMs, Callback cb) {
  const Handle handle = next_++;
  auto* timer = new QTimer(&owner_);
  timer->setSingleShot(true);
  // Coarse timers may fire up to 5 % early or late; the protocol's 30 ms ticks want the real value.
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, timer, [this, handle] { FireTimer(handle); });
  timers_.emplace(handle, std::make_pair(timer, std::move(cb)));
  timer->start(delayMs < 0 ? 0 : delayMs);
  return handle;
}

void QtLoop::FireTimer(Handle handle) {
  auto it = timers_.find(handle);
  if (it == timers_.end()) return;
  Callback cb = std::move(it->second.second);
  // Deleted later: this very timer is still emitting its signal.
  it->second.first->deleteLater();
  timers_.erase(it);
  Dispatch(cb);
}

void QtLoop::Cancel(Handle handle) {
  auto it = timers_.find(handle);
  if (it == timers_.end()) return;
  it->second.first->stop();
  it->second.first->deleteLater();
  timers_.erase(it);
}

EventLoop::Handle QtLoop::WatchReadable(int fd, Callback cb) {
  const Handle handle = next_++;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &owner_);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [this, handle] { FireWatch(handle); });
  watches_.emplace(handle, std::make_pair(notifier, std::move(cb)));
  return handle;
}

void QtLoop::FireWatch(Handle handle) {
  auto it = watches_.find(handle);
  if (it == watches_.end()) return;
  // A copy: the callback may unwatch (and so erase) itself.
  Callback cb = it->second.second;
  Dispatch(cb);
}

void QtLoop::Unwatch(Handle handle) {
  auto it = watches_.find(handle);
  if (it == watches_.end()) return;
  // Disabled at once, so a descriptor closed right after is no longer polled; deleted later, since
  // this may run inside the notifier's own signal.
  it->second.first->setEnabled(false);
  it->second.first->deleteLater();
  watches_.erase(it);
}

void QtLoop::Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Leaves every running loop, nested ones (open boxes) included, as the end of the application does.
void QtLoop::Quit() {
  QCoreApplication::exit(0);
}

}  // namespace tovik
