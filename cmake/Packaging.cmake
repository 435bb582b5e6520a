# The Debian package. The install rules themselves stay with their targets
# (app/: the executable to bin, its desktop entry to share/applications, its
# icon to share/icons/hicolor/32x32/apps); this adds the packaging of them.
#
#   cmake --build build/default && (cd build/default && cpack)   -> slideremote_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slideremote)
set(CPACK_PACKAGE_VENDOR "slideremote")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "slideremote developers <slideremote@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree; the package carries the program.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION
    "Starts a presentation program through OLE Automation, adds presentations\nand slides and recolours chosen slides. Carries its own presentation host\nand drives LibreOffice Impress where it is installed.")
# The libraries it links (Qt 6 Widgets and Gui, the C++ runtime, LibreOffice's
# UNO runtime where the office host is built in), found by dpkg-shlibdeps;
# the UNO libraries are found through the program's RUNPATH.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout is made for DejaVu Sans; the office host needs Impress to drive.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-impress")

include(CPack)
