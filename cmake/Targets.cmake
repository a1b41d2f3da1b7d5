# vq_library(<folder> [PORTABLE files...] [WINDOWS files...] [DEPS targets...]
#            [WINDOWS_DEPS targets...])
# One static library per source folder, named vq_<folder>; a folder's CMakeLists may call
# it once per group of files and the groups add up. PORTABLE sources include no windows.h
# and build everywhere; WINDOWS sources build only for the Windows targets.
function(vq_library folder)
  cmake_parse_arguments(ARG "" "" "PORTABLE;WINDOWS;DEPS;WINDOWS_DEPS" ${ARGN})
  set(sources ${ARG_PORTABLE})
  set(deps ${ARG_DEPS})
  if(VQ_WINDOWS)
    list(APPEND sources ${ARG_WINDOWS})
    list(APPEND deps ${ARG_WINDOWS_DEPS})
  endif()
  set(target vq_${folder})
  if(NOT sources)
    return()  # nothing of this group builds on this platform
  endif()
  if(NOT TARGET ${target})
    add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC vq_options)
  endif()
  target_sources(${target} PRIVATE ${sources})
  target_link_libraries(${target} PUBLIC ${deps})
endfunction()

# vq_test(<name> [PORTABLE files...] [WINDOWS files...] [DEPS targets...] [GUI]
#         [WRAPPER scripts/<name>])
# One doctest executable per group of tests (name it <folder>_<idea>). Windows builds run under
# Wine; GUI tests need the X display that scripts/test provides and are labelled so. A wrapper
# sets up what the program needs around it (scripts/with-print-spooler: the private printers).
function(vq_test name)
  cmake_parse_arguments(ARG "GUI" "WRAPPER" "PORTABLE;WINDOWS;DEPS" ${ARGN})
  set(sources ${ARG_PORTABLE})
  if(VQ_WINDOWS)
    list(APPEND sources ${ARG_WINDOWS})
  endif()
  if(NOT sources)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/test_main.cpp ${sources})
  target_link_libraries(${target} PRIVATE vq_options vq::doctest ${ARG_DEPS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(VQ_WINDOWS)
    set_target_properties(${target} PROPERTIES SUFFIX .exe)
    # Test programs under Wine are run, not stepped through: they keep their symbols but not
    # their debug information, which would make each of them ten times larger.
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
    # A wrapper script (WRAPPER <scripts/name>) sets up what the program needs around it.
    set(wrapper "")
    if(ARG_WRAPPER)
      set(wrapper ${PROJECT_SOURCE_DIR}/${ARG_WRAPPER})
    endif()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-test ${wrapper}
                                  ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-test $<TARGET_FILE:${target}>)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "VQ_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(VQ_WINDOWS)
    # Programs under Wine share one desktop (focus, foreground, the real cursor), and any of
    # them may open a window: one at a time.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
  if(ARG_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui)
  endif()
endfunction()
