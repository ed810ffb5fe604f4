/*
 * State codes held in PendingCommand. The interpreter looks up the reply by the wait code it finds
 * there, and a bad answer to a query puts the send code back so the next tick asks again. Each
 * parameter owns a block that starts at its base. For example, the gateway sends at 10, awaits the
 * query's reply at 11 and awaits the set's reply at 13; no constant here takes base + 2.
 */
#pragma once
// Codes of PendingCommand. A parameter with base code b uses b to send its query, b + 1 while the
// query's reply is awaited and b + 3 while the reply to its set command is awaited.

#include <cstdint>

namespace tovik {

inline constexpr std::uint16_t pcSearch = 0;
inline constexpr std::uint16_t pcSendModel = 4;
inline constexpr std::uint16_t pcWaitModel = 5;
inline constexpr std::uint16_t pcWaitSetModel = 7;
// The factory default has a send code and a wait code but no set-wait code.
inline constexpr std::uint16_t pcSendDefault = 8;
inline constexpr std::uint16_t pcWaitDefault = 9;
inline constexpr std::uint16_t pcSendGateway = 10;
inline constexpr std::uint16_t pcWaitGateway = 11;
inline constexpr std::uint16_t pcWaitSetGateway = 13;
inline constexpr std::uint16_t pcSendMask = 14;
inline constexpr std::uint16_t pcWaitMask = 15;
inline constexpr std::uint16_t pcWaitSetMask = 17;
inline constexpr std::uint16_t pcSendIP = 18;
inline constexpr std::uint16_t pcWaitIP = 19;
inline constexpr std::uint16_t pcWaitSetIP = 21;
inline constexpr std::uint16_t pcSendDIP = 22;
inline constexpr std::uint16_t pcWaitDIP = 23;
inline constexpr std::uint16_t pcWaitSetDIP = 25;
inline constexpr std::uint16_t pcSendPort = 26;
inline constexpr std::uint16_t pcWaitPort = 27;
inline constexpr std::uint16_t pcWaitSetPort = 29;
inline constexpr std::uint16_t pcSendDPort = 30;
inline constexpr std::uint16_t pcWaitDPort = 31;
inline constexpr std::uint16_t pcWaitSetDPort = 33;
inline constexpr std::uint16_t pcSendUART = 34;
inline constexpr std::uint16_t pcWaitUART = 35;
inline constexpr std::uint16_t pcWaitSetUART = 37;
inline constexpr std::uint16_t pcSendMAC = 38;
inline constexpr std::uint16_t pcWaitMAC = 39;
inline constexpr std::uint16_t pcWaitSetMAC = 41;
// AT and the version are query-only and take two codes each, so the next bases follow at 44 and
// 46.
inline constexpr std::uint16_t pcSendAT = 42;
inline constexpr std::uint16_t pcWaitAT = 43;
inline constexpr std::uint16_t pcSendVer = 44;
inline constexpr std::uint16_t pcWaitVer = 45;
inline constexpr std::uint16_t pcSendDCHP = 46;
inline constexpr std::uint16_t pcWaitDCHP = 47;
inline constexpr std::uint16_t pcWaitSetDCHP = 49;
inline constexpr std::uint16_t pcSendName = 50;
inline constexpr std::uint16_t pcWaitName = 51;
inline constexpr std::uint16_t pcWaitSetName = 53;
// Lies outside every block, so a reply that comes while it is pending matches no branch of the
// interpreter.
inline constexpr std::uint16_t pcIdle = 100;

}  // namespace tovik
