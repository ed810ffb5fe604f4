#pragma once
// CP936's two-byte characters, carried in the program so that no system's converters are needed
// (a small board's C library may have none): written with the dissector's copy by
// scripts/cp936-table.

#include <cstdint>

namespace tovik {

inline constexpr unsigned kCp936FirstLead = 0x81;
inline constexpr unsigned kCp936Leads = 126;  // 0x81..0xFE
inline constexpr unsigned kCp936FirstTrail = 0x40;
inline constexpr unsigned kCp936Trails = 191;  // 0x40..0xFE

// Row by lead byte, column by trail byte: the pair's character (all in the basic plane), 0 where
// the pair is no character. No character appears twice.
extern const std::uint16_t kCp936Pairs[kCp936Leads * kCp936Trails];

}  // namespace tovik
