# What keeps a build from nothing short (docs/build.md, "Build time"). Each setting here paid
# for itself in the figures recorded there.

# The test programs, their helpers and the benchmarks are built by default only in a tree whose
# programs this machine can run (the 64-bit tree); elsewhere `all` builds the deliverables and
# what they link. build.sh turns them on in the 32-bit tree with CADRELLE_BUILD_32_TESTS=1, and
# make test does so where 32-bit programs run.
if(CADRELLE_BITS EQUAL 64)
  set(cadrelle_tests_default ON)
else()
  set(cadrelle_tests_default OFF)
endif()
option(CADRELLE_BUILD_TESTS "Build the test programs, their helpers and the benchmarks with all" ${cadrelle_tests_default})

# The system and standard headers that nearly every unit parses, precompiled once per tree for
# all libraries (cadrelle_pch) and once for all test programs, with GoogleTest
# (cadrelle_test_pch). A precompiled header of these takes about 100 MB, so the targets share
# them instead of making one each. Only headers without options a unit could set before
# including them: a unit that needs a macro before windows.h says so in the macro list of the
# build (cmake/Cadrelle.cmake), never in its own source. The compile definitions of a library
# (the model's build macros) do not touch these headers, so the compiler takes the shared one
# (-Winvalid-pch would say otherwise).
set(CADRELLE_PCH_HEADERS <windows.h> <algorithm> <functional> <map> <memory> <mutex> <optional>
    <string> <unordered_map> <variant> <vector>)
set(CADRELLE_TEST_PCH_HEADERS ${CADRELLE_PCH_HEADERS} <sstream> <gtest/gtest.h>)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cadrelle_pch.cpp
     CONTENT "// The unit that makes the libraries' precompiled headers.\n" @ONLY)
add_library(cadrelle_pch OBJECT ${CMAKE_BINARY_DIR}/cadrelle_pch.cpp)
target_precompile_headers(cadrelle_pch PRIVATE ${CADRELLE_PCH_HEADERS})

# Test programs and helper programs are compiled for building fast, not for running fast: what
# they test are the libraries, compiled as the deliverables ship them. Benchmarks keep the
# deliverables' level.
set(CADRELLE_TEST_OPTIMIZATION -O0 CACHE STRING "Optimisation level of test and helper programs' own code")

# Unity builds: a library's or test program's sources are compiled in batches, each batch one
# unit that includes its sources by their path below the source root (so the batch's text is the
# same in every clone, and the compiler cache hits across clones). Units that cannot share a
# batch are listed in cmake/UnityExclusions.cmake with the reason.
option(CADRELLE_UNITY "Compile libraries and test programs in batches of sources" ON)
set(CADRELLE_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
include(${CMAKE_CURRENT_LIST_DIR}/UnityExclusions.cmake)

# cadrelle_unity_sources(<out-var> <target> sources...)
# The sources with every .cpp below the source root (and not excluded) replaced by batches.
function(cadrelle_unity_sources out target)
  if(NOT CADRELLE_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result "")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS ARGN)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
    if(NOT path MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\./" OR rel IN_LIST CADRELLE_UNITY_EXCLUDE)
      # A source on its own ends the batch before it, so the objects keep the sources' order.
      if(count GREATER 0 AND path MATCHES "\\.cpp$")
        cadrelle_unity_flush()
      endif()
      list(APPEND result ${src})
      continue()
    endif()
    # Last source first: a program runs the static constructors of its objects last object
    # first (the MinGW runtime), so a batch that lists its sources backwards keeps the order in
    # which they register anything (test cases, for one) as it was with one object each.
    string(PREPEND batch "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL CADRELLE_UNITY_BATCH)
      cadrelle_unity_flush()
    endif()
  endforeach()
  if(count GREATER 0)
    cadrelle_unity_flush()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the batch gathered so far (only when its text changed, so configuring again rebuilds
# nothing); a part of cadrelle_unity_sources.
macro(cadrelle_unity_flush)
  set(unity_file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${unity_file} CONTENT "// Sources of ${target} compiled as one unit.\n${batch}" @ONLY)
  list(APPEND result ${unity_file})
  set(batch "")
  set(count 0)
  math(EXPR index "${index} + 1")
endmacro()

# cadrelle_test_flags(<target>)
# The optimisation level and the shared precompiled headers of test code.
function(cadrelle_test_flags target)
  target_compile_options(${target} PRIVATE ${CADRELLE_TEST_OPTIMIZATION})
  target_precompile_headers(${target} REUSE_FROM cadrelle_test_pch)
endfunction()

# The precompiled headers of every test program and test helper, compiled once per tree; its
# one unit is the watchdog every test program links (ends a hung case with its name,
# docs/build.md). Every test program also links the pointer keeper (puts the mouse pointer back
# where the program found it), which the harness's own probe links alone.
function(cadrelle_test_pch_target)
  if(TARGET cadrelle_test_pch)
    return()
  endif()
  add_library(cadrelle_test_pch OBJECT ${CMAKE_SOURCE_DIR}/support/tests/helpers/case_watchdog.cpp)
  target_link_libraries(cadrelle_test_pch PRIVATE GTest::gtest)
  target_compile_options(cadrelle_test_pch PRIVATE ${CADRELLE_TEST_OPTIMIZATION})
  target_precompile_headers(cadrelle_test_pch PRIVATE ${CADRELLE_TEST_PCH_HEADERS})
  add_library(cadrelle_pointer_keeper OBJECT ${CMAKE_SOURCE_DIR}/support/tests/helpers/pointer_keeper.cpp)
  target_link_libraries(cadrelle_pointer_keeper PRIVATE GTest::gtest)
  cadrelle_test_flags(cadrelle_pointer_keeper)
endfunction()

# cadrelle_test_objects(<name> SOURCES files... [LIBS libs...] [GTEST])
# Test sources that several programs (or test builds of the hook library) share, compiled once:
# an object library at the tests' level, linked by naming it in their LIBS. GTEST for sources
# that use GoogleTest (they share the test programs' precompiled headers).
function(cadrelle_test_objects name)
  cmake_parse_arguments(A "GTEST" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_GTEST)
    cadrelle_test_pch_target()
    target_link_libraries(${name} PRIVATE GTest::gtest)
    cadrelle_test_flags(${name})
  else()
    target_compile_options(${name} PRIVATE ${CADRELLE_TEST_OPTIMIZATION})
  endif()
endfunction()
