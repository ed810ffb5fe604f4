# Cross-building the Windows programs on Linux with MinGW-w64 (Debian's posix-thread flavour, for
# std::thread and std::mutex), linked statically so the .exe needs nothing but Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TOVIK_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVIK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVIK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVIK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TOVIK_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests and test discovery run the programs under Wine.
find_program(TOVIK_WINE wine)
if(TOVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TOVIK_WINE})
endif()
