# The Windows programs: tovik-cli.exe (the window, tovik.exe, lives in app/win32 when present).
if(EXISTS ${CMAKE_SOURCE_DIR}/cli/CMakeLists.txt)
  add_subdirectory(cli)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/app/win32/CMakeLists.txt)
  add_subdirectory(app/win32)
endif()
