#pragma once
// The doctor's small words: addresses and subnets as text, lists and counts in the reader's
// language, what a socket error means, and the bits of text the readers of other programs' output
// share. Internal to the doctor.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/NetworkFacts.h"
#include "platform/Texts.h"

namespace tovik::doctor {

std::string Dotted(std::uint32_t ip);
// Network order; 0 for a text that is no address.
std::uint32_t ParseIp(const std::string& text);
std::uint32_t MaskOf(int prefix);
bool InSubnet(std::uint32_t ip, const InterfaceState& adapter);
Message Literal(std::string text);
Message SubnetText(const InterfaceState& adapter);
Message AddressText(const InterfaceState& adapter);
// Items read as a list in the reader's language; past `limit` items the rest is left out.
Message ListOf(std::vector<Message> items, std::size_t limit = SIZE_MAX);
// "{n} byte", "{n} modules" ...: the ids doctor.count.NOUN.one and .many.
Message Count(std::size_t n, const std::string& noun);
// The bytes of a datagram as one quoted, printable line, long ones cut.
std::string Shown(const std::string& bytes, std::size_t limit = 72);
// What a socket error code means, in plain words.
Message ErrorMeaning(int code);
// An address of the adapter's subnet that neither the PC nor a module that answered uses: the
// first after the PC's own; empty when there is none.
std::string FreeAddressIn(const InterfaceState& adapter, const std::vector<std::uint32_t>& taken);

}  // namespace tovik::doctor
