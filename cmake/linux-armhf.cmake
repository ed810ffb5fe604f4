# 32-bit ARM with hardware floating point (Debian armhf): see linux-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TOVIK_TRIPLET arm-linux-gnueabihf)
set(TOVIK_DEB_ARCH armhf)
set(TOVIK_QEMU_NAME qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
