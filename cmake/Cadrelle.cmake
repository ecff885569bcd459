# Shared settings and helper functions of both build trees. See docs/build.md.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CADRELLE_BITS 64)
else()
  set(CADRELLE_BITS 32)
endif()
# The hook library of this tree (targets may depend on it before cmake/Deliverables.cmake
# defines it).
if(CADRELLE_BITS EQUAL 64)
  set(CADRELLE_HOOK_DLL kzremb64)
else()
  set(CADRELLE_HOOK_DLL kzremb)
endif()

find_program(CADRELLE_CCACHE ccache)
if(CADRELLE_CCACHE)
  # Paths below the source root are hashed relative to it, so fresh clones and other checkouts
  # of the repository hit the same cache entries. The units that use a precompiled header (which
  # is included by -include) are cached with the header's own file in the hash; ccache wants
  # pch_defines and time_macros as its sloppiness for that (no source uses __DATE__ or
  # __TIME__).
  set(cadrelle_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CADRELLE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${cadrelle_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${cadrelle_launcher})
endif()
# scripts/build-time.sh measures every compile and link through a launcher of its own.
option(CADRELLE_UNIT_TIMES "Record each compile's and link's CPU time beside its output" OFF)
if(CADRELLE_UNIT_TIMES)
  set(cadrelle_timer ${CMAKE_SOURCE_DIR}/scripts/unit-time.sh)
  set(CMAKE_C_COMPILER_LAUNCHER ${cadrelle_timer} ${cadrelle_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${cadrelle_timer} ${cadrelle_launcher})
  set(CMAKE_C_LINKER_LAUNCHER ${cadrelle_timer})
  set(CMAKE_CXX_LINKER_LAUNCHER ${cadrelle_timer})
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX STRICT
                        _WIN32_WINNT=0x0A00 WINVER=0x0A00 CADRELLE_BITS=${CADRELLE_BITS})
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type
                    -Wno-missing-field-initializers)
# Everything links the MinGW runtime statically: the hook library is loaded into foreign
# processes and may import system DLLs only.
add_link_options(-static -static-libgcc -static-libstdc++)

# Third-party libraries (scripts/deps.sh builds them).
set(CADRELLE_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps/${CADRELLE_TRIPLET}" CACHE PATH "MinGW builds of PCRE and minizip")
set(CADRELLE_PCRE_DLL "${CADRELLE_DEPS_DIR}/bin/pcre${CADRELLE_BITS}.dll")
if(EXISTS "${CADRELLE_DEPS_DIR}/lib/libminizip.a")
  add_library(cadrelle_minizip STATIC IMPORTED GLOBAL)
  set_target_properties(cadrelle_minizip PROPERTIES
    IMPORTED_LOCATION "${CADRELLE_DEPS_DIR}/lib/libminizip.a"
    INTERFACE_INCLUDE_DIRECTORIES "${CADRELLE_DEPS_DIR}/include"
    INTERFACE_LINK_LIBRARIES z)
  file(COPY "${CADRELLE_PCRE_DLL}" DESTINATION "${CMAKE_BINARY_DIR}/bin")
else()
  message(WARNING "dependencies missing in ${CADRELLE_DEPS_DIR}: run scripts/deps.sh")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/BuildSpeed.cmake)

# GoogleTest, cross-built from Debian's sources.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
foreach(gtest_target gtest gtest_main gmock gmock_main)
  if(TARGET ${gtest_target})
    target_compile_options(${gtest_target} PRIVATE ${CADRELLE_TEST_OPTIMIZATION})
  endif()
endforeach()

enable_testing()
set(CADRELLE_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
set(CADRELLE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of this build tree's tests")

# cadrelle_library(<name> [SOURCES files...] [LIBS libs...])
# A static library of one subsystem. Without SOURCES it takes every .cpp below the calling
# folder except those in tests/ folders.
function(cadrelle_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER A_SOURCES EXCLUDE REGEX "/(tests|deliverable)/")
  endif()
  cadrelle_unity_sources(sources ${name} ${A_SOURCES})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  target_precompile_headers(${name} REUSE_FROM cadrelle_pch)
  # Its link line goes to the layering check (cmake/Layers.cmake).
  set_property(GLOBAL APPEND PROPERTY CADRELLE_LAYERED_TARGETS ${name})
endfunction()

# cadrelle_wine_test(<test name> <program target> [ARGS ...] [RESOURCES ...] [PREFIX folder])
# One ctest entry that runs the program under Wine through scripts/wine-run.sh. RESOURCES names
# what the program shares with others of the same prefix (see docs/build.md), so that a
# parallel ctest run never runs two holders of one resource at once. PREFIX gives the program a
# Wine prefix of its own instead of the tree's (made on first use), and so a Wine session of its
# own that starts and ends with the program (CADRELLE_OWN_PREFIX, scripts/wine-run.sh).
function(cadrelle_wine_test name target)
  cmake_parse_arguments(A "" "PREFIX" "ARGS;RESOURCES" ${ARGN})
  set(prefix ${CADRELLE_WINEPREFIX})
  set(own 0)
  if(A_PREFIX)
    set(prefix ${A_PREFIX})
    set(own 1)
  endif()
  add_test(NAME ${name} COMMAND ${CADRELLE_WINE_RUN} $<TARGET_FILE:${target}> ${A_ARGS})
  # Only the 32-bit tree may be skipped as a whole (where 32-bit programs cannot run); in the
  # 64-bit tree exit code 77 is a failure like any other.
  if(CADRELLE_BITS EQUAL 32)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "CADRELLE_BITS=${CADRELLE_BITS};WINEPREFIX=${prefix};CADRELLE_OWN_PREFIX=${own};CADRELLE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CADRELLE_TEST_NAME=${name}")
  if(A_RESOURCES)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_RESOURCES}")
  endif()
endfunction()

# cadrelle_test(<name> [SOURCES files...] [LIBS libs...] [DEPENDS targets...] [RESOURCES ...]
#               [PREFIX folder])
# One GoogleTest executable and one ctest entry that runs it under Wine. Without SOURCES it
# takes tests/*.cpp of the calling folder. DEPENDS names helper programs the tests start;
# RESOURCES the shared resources the program uses, PREFIX a Wine prefix of its own
# (cadrelle_wine_test).
function(cadrelle_test name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;LIBS;DEPENDS;RESOURCES" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  cadrelle_test_pch_target()
  cadrelle_unity_sources(sources ${name} ${A_SOURCES})
  add_executable(${name} ${sources} $<TARGET_OBJECTS:cadrelle_test_pch> $<TARGET_OBJECTS:cadrelle_pointer_keeper>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  cadrelle_test_flags(${name})
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  if(A_PREFIX)
    cadrelle_wine_test(${name}${CADRELLE_BITS} ${name} RESOURCES ${A_RESOURCES} PREFIX ${A_PREFIX})
  else()
    cadrelle_wine_test(${name}${CADRELLE_BITS} ${name} RESOURCES ${A_RESOURCES})
  endif()
endfunction()

# cadrelle_program(<name> [GUI] SOURCES files... [LIBS libs...])
# A helper program of tests, benchmarks or `make run` (compiled at the tests' level).
function(cadrelle_program name)
  cmake_parse_arguments(A "GUI;WMAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_compile_options(${name} PRIVATE ${CADRELLE_TEST_OPTIMIZATION})
  if(A_GUI)
    target_link_options(${name} PRIVATE -mwindows)
  endif()
  if(A_WMAIN)
    target_link_options(${name} PRIVATE -municode)
  endif()
endfunction()

# cadrelle_write_if_changed(<file> <text>)
# Writes a generated file only when its text changed: the tree is configured before every build,
# and a file written anew each time (a resource script, a delay-load list) rebuilt what depends
# on it, every program's resources and links, on every make test, make run and make bench.
function(cadrelle_write_if_changed file text)
  file(WRITE ${file}.in "${text}")
  configure_file(${file}.in ${file} COPYONLY)
endfunction()

# cadrelle_resource_archive(<target> NAME <resource> DIR <folder>)
# Zips every file below the folder (names relative to it, "/" separated) at build time and
# carries the archive in the target as the RCDATA resource of that name. Documents stay
# readable text in the source tree.
function(cadrelle_resource_archive target)
  cmake_parse_arguments(A "" "NAME;DIR" "" ${ARGN})
  file(GLOB_RECURSE relative CONFIGURE_DEPENDS RELATIVE ${A_DIR} ${A_DIR}/*)
  list(SORT relative)
  set(absolute "")
  foreach(f ${relative})
    list(APPEND absolute ${A_DIR}/${f})
  endforeach()
  set(zip ${CMAKE_CURRENT_BINARY_DIR}/${target}_${A_NAME}.zip)
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${relative}
    WORKING_DIRECTORY ${A_DIR}
    DEPENDS ${absolute}
    COMMENT "Resource archive ${A_NAME} of ${target}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_${A_NAME}.rc)
  cadrelle_write_if_changed(${rc} "${A_NAME} RCDATA \"${zip}\"\n")
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${zip})
endfunction()

# cadrelle_resource_script(<target> <script>)
# Adds a resource script (.rc) to the target. The build does not see the files a script names in
# quotes (icons, bitmaps, cursors, text files) as its inputs, so they become its object
# dependencies, read from the script itself (paths relative to the source root, as the resource
# compiler resolves them); the tree is configured again when the script changes. Source file
# properties belong to the folder that sets them, so every target that carries the script gets
# them through this call in its own folder.
function(cadrelle_resource_script target script)
  # The files are the quoted names of single-line resource statements (name, type, "file");
  # dialog templates and version blocks quote captions, font names and values, which are no files.
  file(STRINGS ${script} lines REGEX "^[A-Za-z0-9_]+[ \t]+[A-Za-z0-9_]+[ \t]+\"[^\"]+\"")
  set(files "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]+)\"" quoted "${line}")
    list(APPEND files ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
  endforeach()
  # The resource compiler numbers the pictures of a script's icons (and of its cursors) from 1:
  # two scripts with icons in one program give two pictures one number, the link keeps one for
  # both (".rsrc merge failure: duplicate leaf"), and an icon shows another's picture. So a
  # program's icons are all in one script, and its cursors too.
  foreach(kind ICON CURSOR)
    file(STRINGS ${script} numbered REGEX "^[A-Za-z0-9_]+[ \t]+${kind}[ \t]+\"")
    if(numbered)
      get_property(holder TARGET ${target} PROPERTY CADRELLE_${kind}_SCRIPT)
      if(holder AND NOT holder STREQUAL script)
        message(FATAL_ERROR "${target}: ${script} and ${holder} both hold ${kind} statements; "
                            "a program's ${kind} resources belong in one of its scripts")
      endif()
      set_property(TARGET ${target} PROPERTY CADRELLE_${kind}_SCRIPT ${script})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/DelayLoad.cmake)
