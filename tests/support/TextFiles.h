#pragma once
// What the end-to-end tests read back from the programs they run: a file's bytes, and whether an
// output holds a part.
#include <fstream>
#include <sstream>
#include <string>

namespace tovik::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace tovik::test
