# The Windows programs: tovik-cli.exe and the window, tovik.exe.
add_subdirectory(cli)
add_subdirectory(app/win32)
# The manual pages as web pages for the Windows downloads (Windows has no man; --help points to
# tovik-cli.html beside the program), made from the same pages: their Windows parts, with their
# version filled in.
include(${CMAKE_SOURCE_DIR}/cmake/ManualPages.cmake)
find_program(TOVIK_MANDOC mandoc REQUIRED)
set(TOVIK_MAN_HTML)
foreach(page tovik tovik-cli)
  tovik_manual_page_for(${page} windows ${CMAKE_BINARY_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/bin/${page}.html
    COMMAND sh -c "\"$0\" -Thtml -Ios=Tovik \"$1\" >\"$2\"" ${TOVIK_MANDOC}
            ${CMAKE_BINARY_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/bin/${page}.html
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Writing the manual page ${page}.1 as ${page}.html"
    VERBATIM)
  list(APPEND TOVIK_MAN_HTML ${CMAKE_BINARY_DIR}/bin/${page}.html)
endforeach()
add_custom_target(tovik_man_html ALL DEPENDS ${TOVIK_MAN_HTML})

# The installer's helper for the user's Path (never installed: the installer and the uninstaller
# carry it and run it from their temporary folder).
add_executable(tovik-user-path ${CMAKE_SOURCE_DIR}/cmake/windows/user-path.cpp)
target_link_options(tovik-user-path PRIVATE -municode)

# For scripts/bench only (not built by default): a bare Win32 window to compare tovik.exe's
# start with, and the probe that times how long a program takes to show its window.
add_executable(tovik-bare-window WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/win32/BareWindow.cpp)
target_link_options(tovik-bare-window PRIVATE -municode)
# The yardstick a fair start is measured against: a window with tovik.exe's own controls, made from
# the real window's tree (written by tovik-tree-dump from the form's models), under tovik.exe's
# manifest.
add_executable(tovik-tree-dump EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/win32/TreeDump.cpp)
target_link_libraries(tovik-tree-dump PRIVATE tovik_window tovik_virtual)
set(TOVIK_SAME_CONTROLS_RC ${CMAKE_BINARY_DIR}/bench/same-controls.rc)
file(WRITE ${TOVIK_SAME_CONTROLS_RC}.in "1 ICON \"@TOVIK_ICON_FILE@\"\n1 24 \"@TOVIK_MANIFEST_FILE@\"\n")
set(TOVIK_MANIFEST_FILE ${CMAKE_SOURCE_DIR}/app/win32/tovik.exe.manifest)
set(TOVIK_ICON_FILE ${CMAKE_SOURCE_DIR}/data/icons/tovik.ico)
configure_file(${TOVIK_SAME_CONTROLS_RC}.in ${TOVIK_SAME_CONTROLS_RC} @ONLY)
set_source_files_properties(${TOVIK_SAME_CONTROLS_RC} PROPERTIES
  OBJECT_DEPENDS "${TOVIK_MANIFEST_FILE};${TOVIK_ICON_FILE}")
add_executable(tovik-same-controls WIN32 EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/bench/win32/SameControlsWindow.cpp ${TOVIK_SAME_CONTROLS_RC})
target_link_options(tovik-same-controls PRIVATE -municode)
add_executable(tovik-startup-probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/win32/StartupProbe.cpp)
target_link_libraries(tovik-startup-probe PRIVATE psapi)
target_link_options(tovik-startup-probe PRIVATE -municode)
