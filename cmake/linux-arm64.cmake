# 64-bit ARM (Debian arm64): see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TOVIK_TRIPLET aarch64-linux-gnu)
set(TOVIK_DEB_ARCH arm64)
set(TOVIK_QEMU_NAME qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
