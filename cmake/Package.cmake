# The Debian packages (scripts/package): what cmake --install puts into /usr, one package per
# install component: `tovik` (the window and tovik-cli) and `tovik-sim` (the module simulator, a
# test tool). Their dependencies are found from the programs by dpkg-shlibdeps; only what the
# programs load at run time by name (Qt's platform plugins) is named here, since no binary links it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VENDOR "Tovik developers")
set(CPACK_PACKAGE_CONTACT "Tovik developers <tovik@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tovik sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# CPack puts the summary in front as the synopsis line.
function(tovik_package component name section summary)
  string(TOUPPER ${component} upper)
  string(REPLACE ";" "" description "${ARGN}")
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${name} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section} PARENT_SCOPE)
  set(CPACK_COMPONENT_${upper}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
endfunction()

tovik_package(tovik tovik net "find and configure serial-to-Ethernet converter modules"
  "Tovik finds the serial-to-Ethernet converter modules on the PC's network\n"
  "segment (UDP broadcasts on port 5000), reads and writes their parameters\n"
  "with AT-style commands, restores factory defaults, does the same over a\n"
  "serial cable and keeps one parameter set in a file.\n"
  "\n"
  "The package holds the window (tovik) and a command line for scripts\n"
  "(tovik-cli) with its bash, zsh and fish completion. The module simulator\n"
  "is in the package tovik-sim.")
set(CPACK_DEBIAN_TOVIK_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window's texts are Chinese; without a CJK font they show as boxes.
set(CPACK_DEBIAN_TOVIK_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_TOVIK_PACKAGE_SUGGESTS "tovik-sim, wireshark")

tovik_package(sim tovik-sim devel "simulator of serial-to-Ethernet converter modules"
  "tovik-sim answers the UDP broadcasts and AT-style commands of\n"
  "serial-to-Ethernet converter modules as one or many modules would, so\n"
  "that tovik and tovik-cli can be tried and tested without hardware.\n"
  "\n"
  "It adds the modules' addresses to a network interface and is meant for\n"
  "test machines and network namespaces, not for a PC on a plant's network.")
include(CPack)
