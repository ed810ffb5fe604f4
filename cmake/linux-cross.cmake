# Cross-building the Linux programs for an ARM board with Debian's cross toolchains
# (crossbuild-essential-<arch>); included by linux-arm64.cmake and linux-armhf.cmake, which name
# the GNU triplet (TOVIK_TRIPLET), the processor and the qemu-user program that runs the result.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TOVIK_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOVIK_TRIPLET}-g++)
# The cross packages keep the target's libc and libstdc++ under /usr/<triplet>.
set(TOVIK_SYSROOT /usr/${TOVIK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${TOVIK_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests, their discovery and the build steps that run a program (the shell completion) go through
# qemu-user, with the cross libraries as the program's root for its loader and libraries.
find_program(TOVIK_QEMU ${TOVIK_QEMU_NAME})
if(TOVIK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVIK_QEMU} -L ${TOVIK_SYSROOT})
endif()
