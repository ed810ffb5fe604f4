#pragma once
// The interface list of getifaddrs, freed when it goes out of scope (Linux only).

#include <ifaddrs.h>

namespace tovik {

struct IfAddrs {
  ifaddrs* head = nullptr;
  IfAddrs() {
    if (getifaddrs(&head) != 0) head = nullptr;
  }
  ~IfAddrs() {
    if (head) freeifaddrs(head);
  }
  IfAddrs(const IfAddrs&) = delete;
  IfAddrs& operator=(const IfAddrs&) = delete;
};

}  // namespace tovik
