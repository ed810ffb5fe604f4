#pragma once
// What an owner holds and finds by name: the window's controls and timers, and the core's socket
// and serial port it owns beside them. A name and nothing more, so the core's components carry no
// notion of a window.

#include <string>

namespace tovik {

class TComponent {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace tovik
