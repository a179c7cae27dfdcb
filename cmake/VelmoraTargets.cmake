# Helpers that keep every folder's CMakeLists short: a folder's sources are
# globbed, so adding a file needs no edit of the build.

set(VELMORA_WARNINGS -Wall -Wextra)
if(VELMORA_WERROR)
  list(APPEND VELMORA_WARNINGS -Werror)
endif()

# Sources of the current folder and its subfolders, leaving out every ui/
# folder (those are their own targets, linked with the toolkit).
function(velmora_collect_sources out)
  cmake_parse_arguments(ARG "WITH_UI" "" "" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(kept)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${f})
    if(NOT ARG_WITH_UI AND rel MATCHES "(^|/)ui/")
      continue()
    endif()
    list(APPEND kept ${f})
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# A headless core library: no toolkit include path, warnings are errors.
function(velmora_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    velmora_collect_sources(srcs)
  endif()
  if(NOT srcs)
    # A folder whose code has not arrived yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A library that uses wxWidgets (the ui/ folders and the program shells).
function(velmora_ui_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} velmora_wx)
endfunction()

function(velmora_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  add_dependencies(${name} velmora_resources)
endfunction()

# One gtest binary: label unit (headless), gui (needs the display the test
# command provides) or xfoil (runs the real solver).
function(velmora_test name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  # Test sources are most of the build's time (GoogleTest's templates at -O2 with full debug
  # information); the code under test keeps the build type's optimisation, the tests need only
  # line tables for their backtraces.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Test programs stay out of the portable install in bin/.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
  target_compile_definitions(${name} PRIVATE
    VELMORA_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VELMORA_SHARED_TESTDATA_DIR="${VELMORA_SHARED_TESTDATA}"
    VELMORA_OUTPUT_DIR="${VELMORA_OUTPUT_DIR}"
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} velmora_resources)
  # The window tests and the solver's sessions share one display: windows raised, placed, focused
  # and clicked through XTest or xdotool by one test land in another's, so they take turns on it.
  set(display_lock)
  if(ARG_LABEL STREQUAL "gui" OR ARG_LABEL STREQUAL "xfoil")
    set(display_lock RESOURCE_LOCK x11_display)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES LABELS ${ARG_LABEL} ${display_lock}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
