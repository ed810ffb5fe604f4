# The Debian package (scripts/package): what cmake --install puts into /usr. Its dependencies are
# found from the programs by dpkg-shlibdeps; only what the programs load at run time by name (Qt's
# platform plugins) is named here, since no binary links it.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VENDOR "Tovik developers")
set(CPACK_PACKAGE_CONTACT "Tovik developers <tovik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and configure serial-to-Ethernet converter modules")
set(CPACK_PACKAGE_DESCRIPTION
    "Tovik finds the serial-to-Ethernet converter modules on the PC's network\n"
    "segment (UDP broadcasts on port 5000), reads and writes their parameters\n"
    "with AT-style commands, restores factory defaults, does the same over a\n"
    "serial cable and keeps one parameter set in a file.\n"
    "\n"
    "The package holds the window (tovik), a command line for scripts\n"
    "(tovik-cli) and a module simulator for trying it without hardware\n"
    "(tovik-sim).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window's texts are Chinese; without a CJK font they show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
