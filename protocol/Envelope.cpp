/*
 * Splits a datagram into views of its address and its reply, both pointing into the caller's
 * bytes, and tells search requests from search answers.
 */
#include "protocol/Envelope.h"

namespace tovik {

std::optional<Envelope> ReadEnvelope(std::string_view datagram) {
  if (datagram.size() < 3 || datagram[0] != '<') return std::nullopt;
  const auto close = datagram.find('>');
  // For example, with "<AB>,OK" close is 3, the address is "AB" and the reply is "OK"; close < 2
  // refuses an empty address.
  if (close == std::string_view::npos || close < 2 || close + 1 >= datagram.size() ||
      datagram[close + 1] != ',') {
    return std::nullopt;
  }
  return Envelope{datagram.substr(1, close - 1), datagram.substr(close + 2)};
}

bool IsSearchRequest(const Envelope& envelope) {
  return envelope.address == kSearchAddress && !envelope.reply.empty() &&
         envelope.reply.front() == '<';
}

bool AnswersSearch(const Envelope& envelope) {
  return envelope.reply.substr(0, 2) == "OK";
}

}  // namespace tovik
