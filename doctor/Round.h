#pragma once
// One search on one adapter as the diagnosis runs it: the request sent, everything port 5000
// heard, and what the link-level tap saw. Internal to the doctor.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "doctor/Diagnosis.h"
#include "platform/EventLoop.h"
#include "platform/NetworkFacts.h"
#include "platform/Texts.h"
#include "protocol/Envelope.h"

namespace tovik {

struct SearchDiagnosis::Round {
  // A flood on port 5000 must not grow memory without bound: past this many, datagrams are counted.
  static constexpr std::size_t kMaxKept = 4096;
  struct Heard {
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    std::string bytes;
  };
  std::size_t adapter = 0;
  std::uint32_t localIp = 0;
  int socket = -1;
  EventLoop::Handle socketWatch = 0, tapWatch = 0, timer = 0, resend = 0;
  int bindError = 0;
  std::string request;
  bool sent = false;
  int rounds = 0;  // times the request went out (again while no module answered)
  int sendError = 0;
  int tap = -1;
  Message tapError;
  std::vector<Heard> heard;
  std::vector<TappedDatagram> tapped;
  std::size_t uncounted = 0;  // datagrams past the bound on what is kept
  std::function<void(std::unique_ptr<Round>)> then;

  bool EchoCame() const {
    return std::any_of(heard.begin(), heard.end(),
                       [&](const Heard& h) { return h.ip == localIp && h.bytes == request; });
  }
  bool ModuleAnswered() const {
    return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) {
      const auto envelope = ReadEnvelope(h.bytes);
      return h.ip != localIp && envelope && AnswersSearch(*envelope);
    });
  }
  std::vector<const Heard*> Others() const {
    std::vector<const Heard*> others;
    for (const auto& h : heard) {
      if (h.ip != localIp) others.push_back(&h);
    }
    return others;
  }
};

}  // namespace tovik
