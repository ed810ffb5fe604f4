/*
 * Sorts port-5000 datagrams by what the shared envelope reader makes of them, and lists the
 * modules a diagnosis round heard. ModulesIn replays the round's datagrams into a fresh search
 * intake, so the list matches what the search itself would list. Each listed module then gets its
 * dotted IP, its UTF-8 address and whether the adapter's subnet holds it.
 */
#include "doctor/Datagrams.h"

#include "discovery/ModuleList.h"
#include "discovery/Search.h"
#include "doctor/Round.h"
#include "doctor/Words.h"
#include "platform/Encoding.h"
#include "protocol/Envelope.h"

namespace tovik {

DatagramForm FormOf(const std::string& bytes) {
  const auto envelope = ReadEnvelope(bytes);
  // An envelope is either the PC's own search request or a module's reply.
  if (!envelope) return DatagramForm::Foreign;
  return IsSearchRequest(*envelope) ? DatagramForm::SearchRequest : DatagramForm::ModuleReply;
}

std::vector<AnsweringModule> ModulesIn(const SearchDiagnosis::Round& round,
                                       const InterfaceState& adapter) {
  // The search's warnings about shared addresses are its own: the diagnosis only lists.
  ModuleList list;
  SearchIntake intake(list, [](const std::string&) {});
  intake.Start();
  for (const auto* h : round.Others()) intake.Take(Datagram{h->ip, h->port, h->bytes});
  std::vector<AnsweringModule> modules;
  for (const auto& m : list.Modules()) {
    modules.push_back(
        {doctor::Dotted(m.ip), Cp936ToUtf8(m.address), doctor::InSubnet(m.ip, adapter)});
  }
  return modules;
}

}  // namespace tovik
