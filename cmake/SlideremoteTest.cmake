# slideremote_add_test(<name> SOURCES <files…> [LIBRARIES <targets…>] [ENVIRONMENT <VAR=value…>])
# One GoogleTest binary per subsystem, registered with CTest as one test. Tests run
# headless unless their ENVIRONMENT says otherwise; those that need a presentation
# host register one themselves (tests/support/BuiltInHost.h).
# In the Windows cross build they run under Wine (WineTests.cmake).
if(CMAKE_CROSSCOMPILING AND WIN32)
  include(WineTests)
else()
  find_package(GTest REQUIRED)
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
