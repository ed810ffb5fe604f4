#pragma once
// What arrived on port 5000, read through the one envelope reader: the form of a datagram, and the
// modules a round heard, listed as the search lists them.

#include <string>
#include <vector>

#include "doctor/Diagnosis.h"
#include "platform/NetworkFacts.h"

namespace tovik {

// The form of a datagram that arrived on port 5000.
enum class DatagramForm { ModuleReply, SearchRequest, Foreign };
DatagramForm FormOf(const std::string& bytes);

// The modules that answered in a round, in the order they answered: exactly those the search
// lists, through the search's own intake.
std::vector<AnsweringModule> ModulesIn(const SearchDiagnosis::Round& round,
                                       const InterfaceState& adapter);

}  // namespace tovik
