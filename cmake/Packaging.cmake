# The Debian packages. The install rules of the targets stay with them, in
# GNUInstallDirs' folders (app/: the executable to bin, its desktop entry to
# share/applications, its icons to share/icons/hicolor: component runtime;
# hosts/office: the office host's module to lib/<multiarch>/slideremote:
# component office). This file adds what the packages carry besides: the
# manual page, the AppStream metadata, and each package's copyright file,
# changelog and lintian overrides.
#
#   cmake --build build/default && (cd build/default && cpack)
#     -> slideremote_<version>_<arch>.deb         the program with its built-in host
#     -> slideremote-office_<version>_<arch>.deb  the office host, where it is built
#
# The office host is a package of its own so that the program installs and
# runs without LibreOffice; installing slideremote-office lets it drive Impress.
#
# The version is the project's (project() in the top CMakeLists.txt); the
# changelog, the manual page and the AppStream release are configured from it.
# A new release: raise the version there, set its date here, and add its entry
# on top of packaging/changelog.in and packaging/*.metainfo.xml.in (the entry
# before it then spells its own version and date).
set(SLIDEREMOTE_RELEASE_DATE 2026-12-22)
set(SLIDEREMOTE_MAINTAINER "slideremote developers <slideremote-developers@users.noreply.github.com>")
set(SLIDEREMOTE_HOMEPAGE https://github.com/slideremote/slideremote)

# SLIDEREMOTE_APP_ID, the AppStream id, comes from app/, whose desktop entry
# is installed under it.
if(NOT SLIDEREMOTE_APP_ID)
  message(FATAL_ERROR "SLIDEREMOTE_APP_ID is not set (app/CMakeLists.txt sets it)")
endif()
set(packagingSource ${PROJECT_SOURCE_DIR}/packaging)
set(packagingBinary ${PROJECT_BINARY_DIR}/packaging)

# The changelog's date (RFC 2822) from the release date, by the days since
# 1970-01-01 (the civil-from-days rule, in reverse).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" matched "${SLIDEREMOTE_RELEASE_DATE}")
if(NOT matched)
  message(FATAL_ERROR "SLIDEREMOTE_RELEASE_DATE is not YYYY-MM-DD: ${SLIDEREMOTE_RELEASE_DATE}")
endif()
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR yearOfEra "${year} - ${era} * 400")
math(EXPR dayOfYear "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR dayOfEra "${yearOfEra} * 365 + ${yearOfEra} / 4 - ${yearOfEra} / 100 + ${dayOfYear}")
math(EXPR releaseEpoch "(${era} * 146097 + ${dayOfEra} - 719468) * 86400")
set(savedEpoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${releaseEpoch})
string(TIMESTAMP SLIDEREMOTE_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP releaseCheck "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${savedEpoch}")
if(NOT releaseCheck STREQUAL SLIDEREMOTE_RELEASE_DATE)
  message(FATAL_ERROR "SLIDEREMOTE_RELEASE_DATE ${SLIDEREMOTE_RELEASE_DATE} is not a date")
endif()

# The copyright file (machine-readable, DEP-5) carries LICENSE: its holder
# line and its terms, each line indented and a blank line as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licenseLines)
set(SLIDEREMOTE_COPYRIGHT "")
set(SLIDEREMOTE_LICENSE_TEXT "")
foreach(line IN LISTS licenseLines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(SLIDEREMOTE_COPYRIGHT "${CMAKE_MATCH_1}")
  elseif(SLIDEREMOTE_COPYRIGHT)
    if(line STREQUAL "")
      string(APPEND SLIDEREMOTE_LICENSE_TEXT " .\n")
    else()
      string(APPEND SLIDEREMOTE_LICENSE_TEXT " ${line}\n")
    endif()
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" SLIDEREMOTE_LICENSE_TEXT "${SLIDEREMOTE_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" SLIDEREMOTE_LICENSE_TEXT "${SLIDEREMOTE_LICENSE_TEXT}")
if(NOT SLIDEREMOTE_COPYRIGHT OR NOT SLIDEREMOTE_LICENSE_TEXT)
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by its terms")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# The module's folder in the manual page, its hyphens as roff wants them.
string(REPLACE "-" "\\-" SLIDEREMOTE_MAN_MODULE_DIR "${SLIDEREMOTE_MODULE_DIR}")
configure_file(${packagingSource}/copyright.in ${packagingBinary}/copyright @ONLY)
configure_file(${packagingSource}/changelog.in ${packagingBinary}/changelog @ONLY)
configure_file(${packagingSource}/slideremote.1.in ${packagingBinary}/slideremote.1 @ONLY)
configure_file(${packagingSource}/${SLIDEREMOTE_APP_ID}.metainfo.xml.in
               ${packagingBinary}/${SLIDEREMOTE_APP_ID}.metainfo.xml @ONLY)

# Compressed as Debian wants them: at the highest level, without a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(file changelog slideremote.1)
  add_custom_command(
    OUTPUT ${packagingBinary}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${file}
    WORKING_DIRECTORY ${packagingBinary}
    DEPENDS ${packagingBinary}/${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  list(APPEND compressed ${packagingBinary}/${file}.gz)
endforeach()
add_custom_target(slideremote_package_files ALL DEPENDS ${compressed})

install(FILES ${packagingBinary}/slideremote.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
install(FILES ${packagingBinary}/${SLIDEREMOTE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT runtime)

set(packages runtime slideremote)
if(TARGET slideremote_office)
  list(APPEND packages office slideremote-office)
endif()
while(packages)
  list(POP_FRONT packages component package)
  install(FILES ${packagingBinary}/copyright ${packagingBinary}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  if(EXISTS ${packagingSource}/lintian/${package})
    install(FILES ${packagingSource}/lintian/${package} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            COMPONENT ${component})
  endif()
endwhile()

# Installed files in their final form, after the targets' own install rules.
set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}")
# Stripped as Debian strips (dh_strip): without the compiler's notes either.
set(strippedFiles runtime ${CMAKE_INSTALL_BINDIR}/slideremote)
if(TARGET slideremote_office)
  list(APPEND strippedFiles office ${SLIDEREMOTE_MODULE_DIR}/slideremote-office.so)
endif()
if(TARGET slideremote_office_inside)
  list(APPEND strippedFiles office ${SLIDEREMOTE_MODULE_DIR}/slideremote-office-inside.so)
endif()
while(strippedFiles)
  list(POP_FRONT strippedFiles component file)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${installed}/${file}\"
                                  COMMAND_ERROR_IS_FATAL ANY)
                endif()"
          COMPONENT ${component})
endwhile()

set(CPACK_GENERATOR DEB)
# The values reach CPack as written (the descriptions hold quotes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME slideremote)
set(CPACK_PACKAGE_VENDOR "slideremote developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description below starts with its own summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_CONTACT "${SLIDEREMOTE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${SLIDEREMOTE_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree; the package carries the program.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each package's files link (Qt 6 Widgets and Gui and the C++
# runtime for the program; LibreOffice's UNO runtime, found through the
# module's RUNPATH, for the office host), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Packaging fails, naming the package to install, where dpkg-shlibdeps is missing.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingTools.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME slideremote)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [[
remote control for a presentation program
A small desktop remote control for a presentation program. Its one window
(texts in Russian) starts the presentation program, shows or hides its window
and tells it to quit; adds a presentation, adds a slide and closes the active
presentation; and recolours the background and the text of the slides whose
numbers are typed.

It talks to the presentation program through OLE Automation, by late-bound
calls to the object registered as "PowerPoint.Application". It carries its
own presentation host, with a window that shows the slides in their colours.
With slideremote-office installed it drives LibreOffice Impress instead.]])
# The window's layout is made for DejaVu Sans.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-dejavu-core")
if(TARGET slideremote_office)
  list(APPEND CPACK_COMPONENTS_ALL office)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "slideremote-office")
  set(CPACK_DEBIAN_OFFICE_PACKAGE_NAME slideremote-office)
  set(CPACK_DEBIAN_OFFICE_PACKAGE_SOURCE slideremote)
  set(CPACK_DEBIAN_OFFICE_DESCRIPTION [[
LibreOffice Impress host for slideremote
The office host of slideremote: LibreOffice Impress, driven through its UNO
API, behind the ProgID "PowerPoint.Application" that the remote calls. With
this package and LibreOffice Impress installed, the remote's commands add
presentations and slides in Impress and recolour its slides; without it the
remote's built-in presentation host serves.

The office runs with a profile of the remote's own, headless when there is
no display.]])
  set(CPACK_DEBIAN_OFFICE_PACKAGE_DEPENDS "slideremote (= ${PROJECT_VERSION}), libreoffice-impress")
endif()

include(CPack)
