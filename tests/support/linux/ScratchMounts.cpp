// The scratch folder's refusals on Linux: mounts in a mount namespace of the test process's own.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "unit/config/Scratch.h"

namespace tovik::test {

namespace {

// The static initializer runs once per process, so the first call enters the namespace and later
// calls only check the stored result. Making / recursively private keeps the mounts made below
// from spreading back into the host's namespace.
void EnterPrivateMounts() {
  static const bool entered = [] {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  // A failure is stored too, so every later call throws as well.
  if (!entered) {
    throw std::runtime_error(std::string("cannot make a private mount namespace (these tests need "
                                         "root with CAP_SYS_ADMIN, as CI has): ") +
                             std::strerror(errno));
  }
}

}  // namespace

// Always true here, because the mounts below supply the refusals.
bool ScratchFolder::CanRefuseWrites() {
  return true;
}

// kib 64 gives "size=64k": a tmpfs over path_ on which writes fail once 64 KiB are used.
void ScratchFolder::MountTinyTmpfs(int kib) {
  EnterPrivateMounts();
  std::string options = "size=" + std::to_string(kib) + "k";
  Mount("tmpfs", path_, "tmpfs", 0, options.c_str());
}

// A read-only bind takes two steps: bind the folder onto itself, then remount that bind read-only.
void ScratchFolder::MakeReadOnly() {
  EnterPrivateMounts();
  Mount(path_.c_str(), path_, nullptr, MS_BIND, nullptr);
  Mount(nullptr, path_, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
}

void ScratchFolder::UnmountAll() {
  // MNT_DETACH unmounts lazily, even while files under the mount are still open.
  for (const auto& mount : mounts_) ::umount2(mount.c_str(), MNT_DETACH);
}

void ScratchFolder::Mount(const char* source, const std::string& target, const char* type,
                          unsigned long flags, const char* data) {
  if (::mount(source, target.c_str(), type, flags, data) != 0) {
    throw std::runtime_error((source ? "mount on " : "remount of ") + target +
                             " failed: " + std::strerror(errno));
  }
  // Only mounts with a source are recorded, since a remount changes an existing one; a target
  // equal to the last recorded one is not added again.
  if (source && (mounts_.empty() || mounts_.back() != target)) mounts_.push_back(target);
}

}  // namespace tovik::test
