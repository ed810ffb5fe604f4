# The Debian packages (scripts/package): what cmake --install puts into /usr, one package per
# install component (cmake/Install.cmake):
#   tovik-cli  the command line and the Wireshark dissector (component cli): what a segment host
#              installs, nothing of Qt
#   tovik      the window (component tovik); depends on tovik-cli of the same version
#   tovik-sim  the module simulator (component sim), a test tool
# Their dependencies on libraries are found from the programs by dpkg-shlibdeps; only what a
# program loads at run time by name (Qt's platform plugins) and the packages' relations to each
# other are named here. An ARM board's build (cmake/linux-arm64.cmake, linux-armhf.cmake) has no
# window and makes tovik-cli and tovik-sim for its architecture.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VENDOR "Tovik developers")
set(CPACK_PACKAGE_CONTACT "Tovik developers <tovik@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOVIK_DEB_REVISION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TOVIK_DEB_ARCH})
  # dpkg-shlibdeps would name the build machine's cross packages (libgcc-s1-arm64-cross) and
  # arch-qualified names (libc6:arm64) from their shlibs files: the board's runtime is named here,
  # at the versions the cross toolchain builds against (Debian 12's glibc 2.36 and GCC 12).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(TOVIK_BOARD_RUNTIME "libc6 (>= 2.36), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
endif()

# CPack puts the summary in front as the synopsis line.
function(tovik_package component name section summary)
  string(TOUPPER ${component} upper)
  string(REPLACE ";" "" description "${ARGN}")
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${name} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section} PARENT_SCOPE)
  set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
endfunction()

# --- tovik-cli -------------------------------------------------------------------------------------
tovik_package(cli tovik-cli net "command line to find and configure serial-to-Ethernet modules"
  "tovik-cli finds the serial-to-Ethernet converter modules on the host's\n"
  "network segment (UDP broadcasts on port 5000), reads and writes their\n"
  "parameters with AT-style commands, restores factory defaults and does the\n"
  "same over a serial cable; many modules side by side, from plans in CSV or\n"
  "JSON, with a journal of every write. Output in text or JSON for scripts.\n"
  "A dissector for Wireshark and tshark decodes captures of the modules'\n"
  "frames.\n"
  "\n"
  "It needs no desktop and no Qt: the package for a small host in each\n"
  "network segment. The window is in the package tovik.")
# tovik-cli and its files were in the package tovik up to 1.19, the dissector up to 1.19-1.
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "tovik (<< 1.19-2~)")
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "tovik (<< 1.19-2~)")
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS "tovik-sim, tshark")
if(TOVIK_BOARD_RUNTIME)
  set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${TOVIK_BOARD_RUNTIME}")
  set(CPACK_DEBIAN_SIM_PACKAGE_DEPENDS "${TOVIK_BOARD_RUNTIME}")
endif()

# --- tovik -----------------------------------------------------------------------------------------
if(TOVIK_WITH_WINDOW)
  tovik_package(tovik tovik net "find and configure serial-to-Ethernet converter modules"
    "Tovik finds the serial-to-Ethernet converter modules on the PC's network\n"
    "segment (UDP broadcasts on port 5000), reads and writes their parameters\n"
    "with AT-style commands, restores factory defaults, does the same over a\n"
    "serial cable and keeps one parameter set in a file.\n"
    "\n"
    "The package holds the window (tovik). The command line for scripts\n"
    "(tovik-cli) is in the package tovik-cli, the module simulator in the\n"
    "package tovik-sim.")
  set(CPACK_DEBIAN_TOVIK_PACKAGE_DEPENDS
      "tovik-cli (= ${TOVIK_DEB_VERSION}), qt6-qpa-plugins")
  # The window's texts are Chinese; without a CJK font they show as boxes.
  set(CPACK_DEBIAN_TOVIK_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
  set(CPACK_DEBIAN_TOVIK_PACKAGE_SUGGESTS "tovik-sim, wireshark")
endif()

# --- tovik-sim -------------------------------------------------------------------------------------
tovik_package(sim tovik-sim devel "simulator of serial-to-Ethernet converter modules"
  "tovik-sim answers the UDP broadcasts and AT-style commands of\n"
  "serial-to-Ethernet converter modules as one or many modules would, so\n"
  "that tovik and tovik-cli can be tried and tested without hardware.\n"
  "\n"
  "It adds the modules' addresses to a network interface and is meant for\n"
  "test machines and network namespaces, not for a PC on a plant's network.")

if(TOVIK_WITH_WINDOW)
  set(CPACK_COMPONENTS_ALL cli tovik sim)
else()
  set(CPACK_COMPONENTS_ALL cli sim)
endif()
include(CPack)
