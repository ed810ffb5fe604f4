#pragma once
// The table of every text a person reads, generated at build time from po/*.po (sorted by id).

#include <cstddef>

namespace tovik {

struct TextEntry {
  const char* id;
  const char* zh;  // the texts the window was designed with
  const char* en;
};

extern const TextEntry kTextTable[];
extern const std::size_t kTextCount;

}  // namespace tovik
