# The Windows installer: slideremote-<version>.msi, built by msitools' wixl
# from packaging/windows/slideremote.wxs. Not part of the default build:
#   cmake --build --preset windows-cross --target slideremote_msi
# The version is the project's, as in the executables' version resources.
find_program(SLIDEREMOTE_WIXL wixl DOC "msitools' wixl, which builds the Windows installer")

set(SLIDEREMOTE_MSI ${CMAKE_BINARY_DIR}/slideremote-${PROJECT_VERSION}.msi)
set(wxs ${PROJECT_SOURCE_DIR}/packaging/windows/slideremote.wxs)
# wixl takes its files by paths relative to where it runs, the build tree.
set(icon app/MAINICON.ico)  # made with slideremote.exe's resources
set(program_exe $<PATH:RELATIVE_PATH,$<TARGET_FILE:slideremote>,${CMAKE_BINARY_DIR}>)
set(host_exe $<PATH:RELATIVE_PATH,$<TARGET_FILE:slideremote-host>,${CMAKE_BINARY_DIR}>)

if(SLIDEREMOTE_WIXL)
  add_custom_command(OUTPUT ${SLIDEREMOTE_MSI}
    COMMAND ${SLIDEREMOTE_WIXL} --arch x64 --output ${SLIDEREMOTE_MSI}
      --define Version=${PROJECT_VERSION}
      "--define=Manufacturer=slideremote developers"
      "--define=Description=${PROJECT_DESCRIPTION}"
      --define Icon=${icon}
      --define ProgramExe=${program_exe}
      --define HostExe=${host_exe}
      ${wxs}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${wxs} slideremote slideremote-host $<TARGET_FILE:slideremote> $<TARGET_FILE:slideremote-host>
    COMMENT "Making slideremote-${PROJECT_VERSION}.msi"
    VERBATIM)
else()
  add_custom_command(OUTPUT ${SLIDEREMOTE_MSI}
    COMMAND ${CMAKE_COMMAND} -E echo "The installer needs wixl (Debian: apt install wixl)."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
add_custom_target(slideremote_msi DEPENDS ${SLIDEREMOTE_MSI})
