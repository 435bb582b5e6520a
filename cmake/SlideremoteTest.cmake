# slideremote_add_test(<name> SOURCES <files…> [LIBRARIES <targets…>] [ENVIRONMENT <VAR=value…>])
# One GoogleTest binary per subsystem, registered with CTest as one test. Tests run
# headless unless their ENVIRONMENT says otherwise; those that need a presentation
# host register one themselves (tests/support/BuiltInHost.h).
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

function(slideremote_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  if(NOT ARG_SOURCES MATCHES "Main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}"
    TIMEOUT 1200)
  if(SLIDEREMOTE_WINEPREFIX)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "WINEPREFIX=${SLIDEREMOTE_WINEPREFIX}" OANOCACHE=1)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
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
