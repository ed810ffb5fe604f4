#pragma once
// Folders for the configuration tests: a fresh temporary folder per test, and ways to make the file
// system refuse writes to it. The tests run as root, and root writes into any folder whatever its
// permission bits, so a refusal is made the way it happens to root too: a read-only mount or a full
// one. Mounts are made in a mount namespace of the test process's own, so none of them is seen
// outside it or outlives it (support/linux/ScratchMounts.cpp; a system without such mounts says so
// through CanRefuseWrites, support/win32/ScratchMounts.cpp).

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tovik::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names in a folder, sorted.
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A new folder under the temporary folder, named `prefix` and random letters.
inline std::string MakeTemporaryFolder(const std::string& prefix) {
  std::random_device random;
  for (;;) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name += static_cast<char>('a' + random() % 26);
    const auto path = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(path)) return path.generic_string();
  }
}

class ScratchFolder {
 public:
  ScratchFolder() { path_ = MakeTemporaryFolder("tovik-cfg-") + "/"; }
  ~ScratchFolder() {
    UnmountAll();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // With a trailing "/", as the executable's folder is given.
  const std::string& Path() const { return path_; }

  // Whether this system lets a test make the file system refuse writes to the folder; the tests
  // that need it skip where it does not.
  static bool CanRefuseWrites();
  // Mounts a tmpfs of `kib` KiB over the folder (before anything is written into it).
  void MountTinyTmpfs(int kib);
  // Fills the tmpfs mounted by MountTinyTmpfs to the last byte.
  void FillUp() {
    std::ofstream filler(path_ + "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
    filler.clear();
    // The last partial page: single bytes until the kernel says no.
    while (filler.put('x') && filler.flush()) {
    }
  }
  // Makes the folder read-only from now on (a read-only bind mount of itself).
  void MakeReadOnly();

 private:
  void UnmountAll();
  void Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
             const char* data);

  std::string path_;
  std::vector<std::string> mounts_;
};

}  // namespace tovik::test
