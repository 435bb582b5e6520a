# slideremote_add_test(<name> SOURCES <files…> [LIBRARIES <targets…>] <the options of slideremote_discover_tests>)
# One GoogleTest binary per subsystem; CTest lists each of its cases as a test of
# its own, named Suite.Case (slideremote_discover_tests). Tests run headless
# unless their ENVIRONMENT says otherwise; those that need a presentation host
# register one themselves (tests/support/BuiltInHost.h).
# In the Windows cross build they run under Wine (WineTests.cmake), with
# GoogleTest built from its sources. SLIDEREMOTE_TESTS says whether the tests
# are built: on Linux only where GoogleTest and GoogleMock are installed.
if(CMAKE_CROSSCOMPILING AND WIN32)
  include(WineTests)
  set(SLIDEREMOTE_TESTS ON)
else()
  find_package(GTest)
  if(GTest_FOUND AND TARGET GTest::gmock)
    set(SLIDEREMOTE_TESTS ON)
  else()
    set(SLIDEREMOTE_TESTS OFF)
  endif()
  slideremote_optional(${SLIDEREMOTE_TESTS} "Every test" "libgtest-dev libgmock-dev")
endif()
include(GoogleTest)

function(slideremote_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  if(NOT ARG_SOURCES MATCHES "Main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  slideremote_discover_tests(${name} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# slideremote_discover_tests(<target> [NAME <name>] [FILTER <GoogleTest filter>] [EMULATOR <command…>]
#                            [EXTRA_ARGS <arguments…>] [ENVIRONMENT <VAR=value…>] [ON_DISPLAY] [TIMEOUT <seconds>]
#                            [FIXTURES <fixtures…>] [RESOURCE_LOCK <resources…>] [RUN_SERIAL])
# Registers the cases of a test binary with CTest, one test each, named
# <name>.<Suite>.<Case> (NAME: the target's name unless given), as CTest
# starts: gtest_discover_tests, PRE_TEST, so that the list follows the binary
# and a cross build lists them through its emulator. Called again for the
# same binary with another NAME, it registers another run of its cases (those
# of FILTER), in another environment or through another EMULATOR than the
# target's. Each case runs in a process of its own: those of one run hold its
# NAME as a lock, so that under ctest -j they never run beside each other, as
# they never did in one process; RESOURCE_LOCK adds what they share with other
# binaries, and RUN_SERIAL keeps everything else away from cases that wait on
# a window in fixed times. Under Wine each case needs the wine_prefix fixture
# unless FIXTURES names others. Qt draws off screen unless the cases run
# ON_DISPLAY.
function(slideremote_discover_tests target)
  cmake_parse_arguments(ARG "ON_DISPLAY;RUN_SERIAL" "NAME;FILTER;TIMEOUT" "EMULATOR;EXTRA_ARGS;ENVIRONMENT;FIXTURES;RESOURCE_LOCK" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "slideremote_discover_tests(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1200)
  endif()
  set(environment ${ARG_ENVIRONMENT})
  if(NOT ARG_ON_DISPLAY)
    list(PREPEND environment QT_QPA_PLATFORM=offscreen)
  endif()
  set(fixtures ${ARG_FIXTURES})
  if(SLIDEREMOTE_WINEPREFIX)
    list(PREPEND environment WINEPREFIX=${SLIDEREMOTE_WINEPREFIX} OANOCACHE=1)
    if(NOT fixtures)
      set(fixtures wine_prefix)
    endif()
  endif()
  set(locks ${ARG_NAME} ${ARG_RESOURCE_LOCK})
  set(list ${ARG_NAME}_cases)

  # The emulator that lists and runs the cases is the target's at the time of the call.
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(ARG_EMULATOR)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_EMULATOR}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    # Named parameters keep their names; a value would be printed in the name.
    NO_PRETTY_VALUES
    # Under Wine the first listing may make the prefix it runs in (tools/wine-run).
    DISCOVERY_TIMEOUT 300
    TEST_PREFIX ${ARG_NAME}.
    TEST_FILTER "${ARG_FILTER}"
    TEST_LIST ${list}
    EXTRA_ARGS ${ARG_EXTRA_ARGS})
  if(ARG_EMULATOR)
    if(emulator)
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    else()
      set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
    endif()
  endif()

  # The properties, set once the cases are known: gtest_discover_tests passes
  # its PROPERTIES on word by word, which a list-valued ENVIRONMENT does not
  # survive. CTest reads this file after the cases' own (TEST_INCLUDE_FILES).
  set(properties "ENVIRONMENT [==[${environment}]==] TIMEOUT ${ARG_TIMEOUT} RESOURCE_LOCK [==[${locks}]==]")
  if(fixtures)
    string(APPEND properties " FIXTURES_REQUIRED [==[${fixtures}]==]")
  endif()
  if(ARG_RUN_SERIAL)
    string(APPEND properties " RUN_SERIAL TRUE")
  endif()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_properties.cmake)
  file(WRITE ${file}
       "if(${list})\n"
       "  set_tests_properties(\${${list}} PROPERTIES ${properties})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# slideremote_add_test_folders(EXCEPT <folders…>)
# Adds every folder under tests/ (tests/support, which the others use, first)
# but those named: a folder of tests is built and run on both systems unless
# it is left out by name, so a new one cannot be forgotten on either.
function(slideremote_add_test_folders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB folders CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/*)
  foreach(folder IN LISTS ARG_EXCEPT)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${folder})
      message(FATAL_ERROR "slideremote_add_test_folders: no folder tests/${folder} to leave out")
    endif()
  endforeach()
  list(REMOVE_ITEM folders support ${ARG_EXCEPT})
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_BINARY_DIR}/tests/support)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${folder})
      add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${folder} ${PROJECT_BINARY_DIR}/tests/${folder})
    endif()
  endforeach()
endfunction()
