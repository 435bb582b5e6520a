# Tests of the Windows cross build, run under Wine by CTest.
#
# GoogleTest is built from the sources Debian's googletest package installs,
# with the toolchain of this build. Every Windows test runs through wine-run in
# one prefix inside the build tree, made fresh by the wine_prefix fixture
# (tools/wine-start) before the first test and ended (tools/wine-stop) after the
# last. WINEPREFIX is in each test's environment.
set(SLIDEREMOTE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(SLIDEREMOTE_WINEPREFIX ${CMAKE_BINARY_DIR}/wine/prefix CACHE PATH "The Wine prefix the Windows tests run in")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SLIDEREMOTE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run ${SLIDEREMOTE_WINEPREFIX})

add_test(NAME wine_prefix_start COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-start ${SLIDEREMOTE_WINEPREFIX})
add_test(NAME wine_prefix_stop COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-stop ${SLIDEREMOTE_WINEPREFIX})
set_tests_properties(wine_prefix_start PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 120)
