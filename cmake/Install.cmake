# What `cmake --install` puts where a Linux desktop finds it, in two components: `tovik` (the window
# and tovik-cli, their manual pages, the desktop entry, the icon in the icon theme's folders, the
# AppStream metadata, shell completion for tovik-cli) and `sim` (tovik-sim, a test tool that adds
# addresses to interfaces, which an operator of the utility should not get unasked). Each carries
# its own copyright file and changelog, as Debian wants of every package.

set(TOVIK_APP_ID org.tovik.tovik)
# The date of this version's release, for the AppStream metadata.
set(TOVIK_RELEASE_DATE 2025-12-12)
# `ninja install` and CPack install what scripts/package built; they need not build the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tovik tovik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tovik)
install(TARGETS tovik-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sim)

# Manual pages carry the project's version; Debian wants them compressed.
set(TOVIK_MAN_GZ)
foreach(page tovik tovik-cli tovik-sim)
  configure_file(${CMAKE_SOURCE_DIR}/docs/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}.1")
  list(APPEND TOVIK_MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(tovik_man ALL DEPENDS ${TOVIK_MAN_GZ})
install(FILES ${CMAKE_BINARY_DIR}/man/tovik.1.gz ${CMAKE_BINARY_DIR}/man/tovik-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tovik)
install(FILES ${CMAKE_BINARY_DIR}/man/tovik-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT sim)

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

# Shell completion, written by tovik-cli itself from its own lists of commands, options and
# fields (cli/Completion.cpp), so it cannot fall behind the program.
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
add_custom_target(tovik_completion ALL DEPENDS ${TOVIK_COMPLETIONS})
install(FILES ${TOVIK_COMPLETION_DIR}/bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tovik-cli COMPONENT tovik)
install(FILES ${TOVIK_COMPLETION_DIR}/zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _tovik-cli COMPONENT tovik)
install(FILES ${TOVIK_COMPLETION_DIR}/fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        RENAME tovik-cli.fish COMPONENT tovik)

# Debian wants a copyright file and a compressed changelog in each package's doc folder.
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_target(tovik_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik COMPONENT tovik)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovik-sim COMPONENT sim)

# The Wireshark dissector of the modules' frames, where Wireshark reads its global Lua plugins.
install(FILES ${CMAKE_SOURCE_DIR}/data/tovik.lua
        DESTINATION lib/${CMAKE_LIBRARY_ARCHITECTURE}/wireshark/plugins COMPONENT tovik)
