# slideremote_optional(<found> <what> <Debian package>)
# Parts of the build that need a package which may be missing: without it they
# are left out with a status line, or, with SLIDEREMOTE_ALL_TESTS (./run test),
# the configure step fails and names the package, so that no test is silently
# left out.
option(SLIDEREMOTE_ALL_TESTS "Fail when a part of the tests cannot be built for want of a package" OFF)

function(slideremote_optional found what package)
  if(found)
    return()
  endif()
  if(SLIDEREMOTE_ALL_TESTS)
    message(FATAL_ERROR "${what} needs ${package} (Debian: apt install ${package}).")
  endif()
  message(STATUS "${package} not found: ${what} is left out")
endfunction()
