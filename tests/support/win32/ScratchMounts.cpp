// The scratch folder on Windows: no mounts a test could make, so no refusal to make.

#include "unit/config/Scratch.h"

namespace tovik::test {

bool ScratchFolder::CanRefuseWrites() {
  return false;
}

void ScratchFolder::MountTinyTmpfs(int) {}

void ScratchFolder::MakeReadOnly() {}

void ScratchFolder::UnmountAll() {}

void ScratchFolder::Mount(const char*, const std::string&, const char*, unsigned long,
                          const char*) {}

}  // namespace tovik::test
