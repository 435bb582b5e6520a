# The Windows installer: slideremote-<version>.msi, built by msitools' wixl
# from packaging/windows/slideremote.wxs. Not part of the default build:
#   cmake --build --preset windows-cross --target slideremote_msi
# The version is the project's, as in the executables' version resources.
# wixl is looked for when the installer is built (RunWixl.cmake).

set(SLIDEREMOTE_MSI ${CMAKE_BINARY_DIR}/slideremote-${PROJECT_VERSION}.msi)
set(wxs ${PROJECT_SOURCE_DIR}/packaging/windows/slideremote.wxs)
# wixl takes its files by paths relative to where it runs, the build tree.
set(icon app/MAINICON.ico)  # made with slideremote.exe's resources
# The executables' release copies, without debug information (WindowsRelease.cmake).
get_target_property(program_file slideremote SLIDEREMOTE_RELEASE_FILE)
get_target_property(host_file slideremote-host SLIDEREMOTE_RELEASE_FILE)
file(RELATIVE_PATH program_exe ${CMAKE_BINARY_DIR} ${program_file})
file(RELATIVE_PATH host_exe ${CMAKE_BINARY_DIR} ${host_file})

add_custom_command(OUTPUT ${SLIDEREMOTE_MSI}
  COMMAND ${CMAKE_COMMAND}
    -DOUTPUT=${SLIDEREMOTE_MSI} -DWXS=${wxs} -DVERSION=${PROJECT_VERSION}
    "-DMANUFACTURER=slideremote developers" "-DDESCRIPTION=${PROJECT_DESCRIPTION}"
    -DICON=${icon} -DPROGRAM_EXE=${program_exe} -DHOST_EXE=${host_exe}
    -P ${CMAKE_CURRENT_LIST_DIR}/RunWixl.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${wxs} ${CMAKE_CURRENT_LIST_DIR}/RunWixl.cmake slideremote slideremote-host
    $<TARGET_FILE:slideremote> $<TARGET_FILE:slideremote-host> ${program_file} ${host_file}
  COMMENT "Making slideremote-${PROJECT_VERSION}.msi"
  VERBATIM)
add_custom_target(slideremote_msi DEPENDS ${SLIDEREMOTE_MSI})
