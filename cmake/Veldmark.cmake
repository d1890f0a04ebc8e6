# Helpers shared by every folder.

# veldmark_library(<target> [SHARED] [DEPS <libs...>] [PUBLIC_DEPS <libs...>]
#                  [EXCLUDE <regex...>] [ONLY <regex...>])
# Builds every .cpp/.c under the calling folder (recursively) into one library;
# EXCLUDE drops the sources a regex matches, ONLY keeps just the sources some
# regex matches (two targets carved from one folder).
function(veldmark_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;PUBLIC_DEPS;EXCLUDE;ONLY" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(ARG_ONLY)
    list(JOIN ARG_ONLY "|" only)
    list(FILTER srcs INCLUDE REGEX "${only}")
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${srcs})
  elseif(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} PUBLIC ${ARG_PUBLIC_DEPS})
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
    set_tests_properties(${area}.${stem} PROPERTIES
      ENVIRONMENT "VELDMARK_BUILD_DIR=${CMAKE_BINARY_DIR};VELDMARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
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
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# veldmark_fuzzer(<name> SOURCES <files...> DEPS <libs...>): a libFuzzer target, built only with VELDMARK_FUZZ.
function(veldmark_fuzzer name)
  if(NOT VELDMARK_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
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
