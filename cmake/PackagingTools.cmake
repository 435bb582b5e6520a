# Read by CPack before it makes a package (CPACK_PROJECT_CONFIG_FILE): the
# tools a generator needs, each with the Debian package that has it. Without
# dpkg-shlibdeps CPack would only warn and make a package whose Depends is
# empty.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(SLIDEREMOTE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT SLIDEREMOTE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "The Debian packages' dependencies are found by dpkg-shlibdeps, which is not installed "
                        "(Debian: apt install dpkg-dev, or tools/install-packages package).")
  endif()
endif()
