# cmake -DOUTPUT=... -DWXS=... -DVERSION=... -DMANUFACTURER=... -DDESCRIPTION=...
#       -DICON=... -DPROGRAM_EXE=... -DHOST_EXE=... -P RunWixl.cmake
# Runs wixl, looked for when the installer is built rather than when the build
# is configured, so that wixl installed after the configure step is found.
find_program(wixl wixl NO_CACHE)
if(NOT wixl)
  message(FATAL_ERROR "The installer needs wixl (Debian: apt install wixl).")
endif()
execute_process(
  COMMAND ${wixl} --arch x64 --output ${OUTPUT}
    --define Version=${VERSION}
    --define Manufacturer=${MANUFACTURER}
    --define Description=${DESCRIPTION}
    --define Icon=${ICON}
    --define ProgramExe=${PROGRAM_EXE}
    --define HostExe=${HOST_EXE}
    ${WXS}
  COMMAND_ERROR_IS_FATAL ANY)
