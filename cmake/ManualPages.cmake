include_guard(GLOBAL)
# docs/*.1 serve Linux and Windows alike, each system's parts marked (cmake/manual-for.awk): a
# Windows user reads of %APPDATA%, COM ports and Ctrl+C where a Linux user reads of ~/.config,
# /dev/ttyUSB0 and SIGINT.
find_program(TOVIK_AWK NAMES awk mawk gawk REQUIRED)

# Writes the page PAGE for OS (linux or windows) to OUT, the project's version filled in; an edit
# of the page configures the build again.
function(tovik_manual_page_for page os out)
  set(source ${CMAKE_SOURCE_DIR}/docs/${page}.1)
  set(script ${CMAKE_SOURCE_DIR}/cmake/manual-for.awk)
  set(parts ${CMAKE_BINARY_DIR}/man/${os}/${page}.1.in)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man/${os})
  execute_process(COMMAND ${TOVIK_AWK} -v os=${os} -f ${script} ${source}
                  OUTPUT_FILE ${parts} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "docs/${page}.1: its ${os} page could not be written")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}
                                                                                   ${script})
  configure_file(${parts} ${out} @ONLY)
endfunction()
