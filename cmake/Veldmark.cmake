# Helpers shared by every folder.
#
# Include directories: headers are spelled from the source root
# ("game/core/kernel/base.h"), but no target sees the whole root. Each library
# exposes its own folder through an include root of its own under
# <build>/include/<target>/ (a link to the folder at its root-relative path),
# and a target sees the folders of what it links, plus the folder whose
# CMakeLists.txt made it (set per top folder by the root CMakeLists.txt).
set(VELDMARK_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# veldmark_include_root(<name> <folders...> OUT <var>): an include root that
# shows just these source folders at their root-relative paths.
function(veldmark_include_root name)
  cmake_parse_arguments(ARG "" "OUT" "" ${ARGN})
  set(root ${VELDMARK_INCLUDE_ROOT}/${name})
  foreach(folder IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${ARG_OUT} ${root} PARENT_SCOPE)
endfunction()

# veldmark_expose(<target> <folders...>): the target and whatever links it
# see these folders' headers.
function(veldmark_expose target)
  veldmark_include_root(${target} ${ARGN} OUT root)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE $<BUILD_INTERFACE:${root}>)
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
endfunction()

# The calling folder's path from the source root.
function(veldmark_folder out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# veldmark_library(<target> [SHARED|STATIC] [DEPS <libs...>] [PUBLIC_DEPS <libs...>]
#                  [EXCLUDE <regex...>] [ONLY <regex...>] [EXPOSE <paths...>])
# Builds every .cpp/.c under the calling folder (recursively) into one library
# that exposes the calling folder's headers; EXCLUDE drops the sources a regex
# matches, ONLY keeps just the sources some regex matches (two targets carved
# from one folder); EXPOSE names the folders (or files) its users see instead
# of the whole calling folder. A library is static unless SHARED is given or
# VELDMARK_SHARED_LIBS is on; STATIC keeps it static even then (a private copy
# linked inside one shared library).
function(veldmark_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "DEPS;PUBLIC_DEPS;EXCLUDE;ONLY;EXPOSE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(ARG_ONLY)
    list(JOIN ARG_ONLY "|" only)
    list(FILTER srcs INCLUDE REGEX "${only}")
  endif()
  if(ARG_SHARED OR (srcs AND VELDMARK_SHARED_LIBS AND NOT ARG_STATIC))
    add_library(${name} SHARED ${srcs})
  elseif(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(srcs OR ARG_SHARED)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
  else()
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
  endif()
  if(ARG_EXPOSE)
    veldmark_expose(${name} ${ARG_EXPOSE})
  else()
    veldmark_folder(folder)
    veldmark_expose(${name} ${folder})
  endif()
endfunction()

# veldmark_test_environment(<test>): what every test runs with. The variables
# the tests need are set, and a desktop session's are cleared: with a display
# or a session bus named, SDL reaches for the desktop (libdbus among it) even
# for the offscreen driver, and the result would depend on where the suite
# was started.
function(veldmark_test_environment test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "VELDMARK_BUILD_DIR=${CMAKE_BINARY_DIR}" "VELDMARK_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "SDL_VIDEODRIVER=offscreen"
    "SDL_AUDIODRIVER=dummy" "LP_NUM_THREADS=2" "MESA_SHADER_CACHE_DISABLE=true")
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "DBUS_SESSION_BUS_ADDRESS=unset:" "XDG_SESSION_TYPE=unset:")
endfunction()

# veldmark_tests(<area> DEPS <libs...>)
# Every *_test.cpp in the calling folder becomes its own GoogleTest program,
# so one broken test file never stops the others from building.
function(veldmark_tests area)
  if(NOT VELDMARK_TESTS OR VELDMARK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(exe test_${area}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${area}.${stem} COMMAND ${exe} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Mesa's software renderer runs two rasteriser threads on every machine
    # and keeps no shader cache: a test process then holds the same few
    # threads at exit whatever the core count (the leak checker stops each
    # of them), and writes nothing into the home folder.
    veldmark_test_environment(${area}.${stem})
  endforeach()
endfunction()

# veldmark_bench(<name> SOURCES <files...> DEPS <libs...>)
function(veldmark_bench name)
  if(NOT VELDMARK_BENCH OR VELDMARK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # Benchmarks reuse the tests' fixtures.
  veldmark_include_root(bench_fixtures tests OUT fixtures)
  target_include_directories(bench_${name} PRIVATE ${fixtures})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# veldmark_fuzzer(<name> SOURCES <files...> DEPS <libs...>): a libFuzzer target, built only with
# VELDMARK_FUZZ or VELDMARK_WITH_FUZZERS.
function(veldmark_fuzzer name)
  if(NOT VELDMARK_FUZZ AND NOT VELDMARK_WITH_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  # Sources compiled in from a library's folder bring that folder's headers.
  set(folders "")
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    get_filename_component(dir ${rel} DIRECTORY)
    if(NOT rel MATCHES "^fuzz/")
      list(APPEND folders ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  if(folders)
    veldmark_include_root(fuzz_${name} ${folders} OUT root)
    target_include_directories(fuzz_${name} PRIVATE ${root})
  endif()
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers fuzz_${name})
endfunction()

# veldmark_add_subfolders(): every sub-folder of the calling folder that has a
# CMakeLists.txt joins the build.
function(veldmark_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
