# The Debian packages. The install rules themselves stay with their targets
# (app/: the executable to bin, its desktop entry to share/applications, its
# icon to share/icons/hicolor/32x32/apps: component runtime; platform/office:
# the office host's module to lib/slideremote: component office).
#
#   cmake --build build/default && (cd build/default && cpack)
#     -> slideremote_<version>_<arch>.deb         the program with its built-in host
#     -> slideremote-office_<version>_<arch>.deb  the office host, where it is built
#
# The office host is a package of its own so that the program installs and
# runs without LibreOffice; installing slideremote-office lets it drive Impress.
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
# The libraries each package's files link (Qt 6 Widgets and Gui and the C++
# runtime for the program; LibreOffice's UNO runtime, found through the
# module's RUNPATH, for the office host), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME slideremote)
# The window's layout is made for DejaVu Sans.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-dejavu-core")
if(TARGET slideremote_office)
  list(APPEND CPACK_COMPONENTS_ALL office)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "slideremote-office")
  set(CPACK_DEBIAN_OFFICE_PACKAGE_NAME slideremote-office)
  set(CPACK_DEBIAN_OFFICE_DESCRIPTION "LibreOffice Impress behind the remote's ProgID")
  set(CPACK_DEBIAN_OFFICE_PACKAGE_DEPENDS "slideremote (= ${PROJECT_VERSION}), libreoffice-impress")
endif()

include(CPack)
