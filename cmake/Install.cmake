# What `cmake --install` puts where a Linux system finds it, one install component per Debian
# package (cmake/Package.cmake):
#   cli    tovik-cli, its manual page, its bash, zsh and fish completion, the Wireshark dissector:
#          all a segment host needs (captures are taken there), nothing of Qt or a desktop
#   tovik  the window, its manual page, the desktop entry, the icon in the icon theme's folders,
#          the AppStream metadata (only where the window is built: not in a TOVIK_CORE_ONLY build)
#   sim    tovik-sim, a test tool that adds addresses to interfaces, which an operator of the
#          utility should not get unasked
# Each carries its own copyright file and changelog, as Debian wants of every package.

set(TOVIK_APP_ID org.tovik.tovik)
# The date of this version's release, for the AppStream metadata.
set(TOVIK_RELEASE_DATE 2025-12-12)
# The packaging's own revision, after the program's version: raised when the packages change while
# the program stays the same (1: tovik-cli left the tovik package for one of its own; 2: the
# Wireshark dissector moved from tovik to tovik-cli).
set(TOVIK_DEB_REVISION 2)
set(TOVIK_DEB_VERSION ${PROJECT_VERSION}-${TOVIK_DEB_REVISION})
# `ninja install` and CPack install what scripts/package built; they need not build the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
# A core-only build (the sanitizer leg, an ARM board's build) makes these files only when asked.
if(TOVIK_CORE_ONLY)
  set(TOVIK_IN_ALL)
else()
  set(TOVIK_IN_ALL ALL)
endif()
set(TOVIK_WITH_WINDOW FALSE)
if(TARGET tovik)
  set(TOVIK_WITH_WINDOW TRUE)
endif()

# Manual pages carry the project's version; Debian wants them compressed.
include(${CMAKE_SOURCE_DIR}/cmake/ManualPages.cmake)
function(tovik_manual_page page component)
  tovik_manual_page_for(${page} linux ${CMAKE_BINARY_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}.1")
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${component})
  set_property(GLOBAL APPEND PROPERTY TOVIK_MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endfunction()

# Debian wants a copyright file and a compressed changelog in each package's doc folder; with a
# packaging revision in the version, the changelog is the Debian one (changelog.Debian.gz).
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian)
add_custom_target(tovik_changelog ${TOVIK_IN_ALL} DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
function(tovik_package_docs package component)
  install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# --- cli: tovik-cli --------------------------------------------------------------------------------
install(TARGETS tovik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
tovik_manual_page(tovik-cli cli)
tovik_package_docs(tovik-cli cli)
# Shell completion, written by tovik-cli itself from its own lists of commands, options and
# fields (cli/Completion.cpp), so it cannot fall behind the program. (In an ARM board's build the
# program runs under qemu-user: CMake puts the cross-compiling emulator in front of it.)
# Its descriptions are English, as the manual pages are, whatever the builder's locale.
set(TOVIK_COMPLETION_DIR ${CMAKE_BINARY_DIR}/completion)
set(TOVIK_COMPLETIONS)
foreach(shell bash zsh fish)
  add_custom_command(
    OUTPUT ${TOVIK_COMPLETION_DIR}/${shell}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOVIK_COMPLETION_DIR}
    COMMAND tovik-cli --lang en completion ${shell} > ${TOVIK_COMPLETION_DIR}/${shell}
    DEPENDS tovik-cli
    COMMENT "Writing the ${shell} completion of tovik-cli")
  list(APPEND TOVIK_COMPLETIONS ${TOVIK_COMPLETION_DIR}/${shell})
endforeach()
add_custom_target(tovik_completion ${TOVIK_IN_ALL} DEPENDS ${TOVIK_COMPLETIONS})
install(FILES ${TOVIK_COMPLETION_DIR}/bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tovik-cli COMPONENT cli)
install(FILES ${TOVIK_COMPLETION_DIR}/zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _tovik-cli COMPONENT cli)
install(FILES ${TOVIK_COMPLETION_DIR}/fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        RENAME tovik-cli.fish COMPONENT cli)
# The Wireshark dissector of the modules' frames, where Wireshark and tshark read their global Lua
# plugins (Debian's multiarch folder: the board's triplet in an ARM build).
if(TOVIK_TRIPLET)
  set(TOVIK_MULTIARCH ${TOVIK_TRIPLET})
else()
  set(TOVIK_MULTIARCH ${CMAKE_LIBRARY_ARCHITECTURE})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/data/tovik.lua
        DESTINATION lib/${TOVIK_MULTIARCH}/wireshark/plugins COMPONENT cli)

# --- tovik: the window -----------------------------------------------------------------------------
if(TOVIK_WITH_WINDOW)
  install(TARGETS tovik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tovik)
  tovik_manual_page(tovik tovik)
  tovik_package_docs(tovik tovik)
  configure_file(${CMAKE_SOURCE_DIR}/data/${TOVIK_APP_ID}.metainfo.xml
                 ${CMAKE_BINARY_DIR}/data/${TOVIK_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${TOVIK_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tovik)
  install(FILES ${CMAKE_BINARY_DIR}/data/${TOVIK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tovik)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${TOVIK_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT tovik)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TOVIK_APP_ID}.png COMPONENT tovik)
  endforeach()
endif()

# --- sim: tovik-sim --------------------------------------------------------------------------------
install(TARGETS tovik-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sim)
tovik_manual_page(tovik-sim sim)
tovik_package_docs(tovik-sim sim)

get_property(TOVIK_MAN_GZ GLOBAL PROPERTY TOVIK_MAN_GZ)
add_custom_target(tovik_man ${TOVIK_IN_ALL} DEPENDS ${TOVIK_MAN_GZ})
