# slideremote_release_copy(<target> [<directory>])
# After each link of <target>, makes the copy that a release carries:
# <directory>/<file> (<build>/release unless given), without debug sections
# and symbols, and beside it <file>.debug, the debug information alone, which
# the copy names (.gnu_debuglink) so that a debugger finds it. The build's own executable,
# which the tests run, keeps its debug information. The copy's path is the
# target's property SLIDEREMOTE_RELEASE_FILE.
set(SLIDEREMOTE_RELEASE_DIR ${CMAKE_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${SLIDEREMOTE_RELEASE_DIR})

function(slideremote_release_copy target)
  set(directory ${SLIDEREMOTE_RELEASE_DIR})
  if(ARGC GREATER 1)
    set(directory ${ARGV1})
    file(MAKE_DIRECTORY ${directory})
  endif()
  set(file ${directory}/${target}${CMAKE_EXECUTABLE_SUFFIX})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${file}.debug
    # The link names the debug file by its name alone, looked for beside the copy.
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${target}${CMAKE_EXECUTABLE_SUFFIX}.debug
            $<TARGET_FILE:${target}> ${file}
    WORKING_DIRECTORY ${directory}
    BYPRODUCTS ${file} ${file}.debug
    COMMENT "Stripping ${target} for the release"
    VERBATIM)
  set_property(TARGET ${target} PROPERTY SLIDEREMOTE_RELEASE_FILE ${file})
endfunction()
