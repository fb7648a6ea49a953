# The fuzz targets (fuzz/) in the program's build. libFuzzer comes with
# clang and the program is built with g++, so the targets are a build of
# their own with clang++, in build/fuzz, made with the rest. Each runs as a
# test from its seeds for YT_FUZZ_SECONDS; a crash, a leak or undefined
# behaviour fails it, and the input that did it is left in
# build/fuzz/<name>/. Longer, by hand (what it finds goes to found/):
#   build/fuzz/fuzz_dbus_message -max_total_time=600 build/fuzz/dbus_message/found fuzz/corpus/dbus_message
if(NOT YT_FUZZ OR WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(YT_FUZZ_SECONDS 15 CACHE STRING "How long each fuzz target runs as a test")

find_program(YT_CLANGXX NAMES clang++ clang++-14 clang++-15 clang++-16)
set(yt_fuzz_missing "clang++ with libFuzzer (Debian: clang, libclang-rt-dev)")
if(NOT YT_CLANGXX)
  message(STATUS "${yt_fuzz_missing} not found: the fuzz targets are not built")
  return()
endif()
# clang alone cannot link a fuzzer: the run-time libraries are a package
# of their own.
set(yt_probe ${CMAKE_BINARY_DIR}/fuzz-probe)
file(WRITE ${yt_probe}/probe.cpp
  "#include <cstddef>\n#include <cstdint>\n"
  "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
execute_process(COMMAND ${YT_CLANGXX} -fsanitize=fuzzer,address,undefined ${yt_probe}/probe.cpp -o ${yt_probe}/probe
                RESULT_VARIABLE yt_probe_rc OUTPUT_QUIET ERROR_QUIET)
if(NOT yt_probe_rc EQUAL 0)
  message(STATUS "${YT_CLANGXX} cannot link a fuzzer (${yt_fuzz_missing}): the fuzz targets are not built")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/fuzz-prefix
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${YT_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYT_WERROR=${YT_WERROR}
  # Its own sources and the program's: make decides what is out of date.
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

function(yt_fuzz name)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  # New inputs go to found/, never into the seeds; the build's own runs
  # build on what the earlier ones found.
  add_test(NAME fuzz_${name}
    COMMAND ${CMAKE_BINARY_DIR}/fuzz/fuzz_${name} -max_total_time=${YT_FUZZ_SECONDS} -timeout=10
            -create_missing_dirs=1 -artifact_prefix=${work}/ -print_final_stats=1
            ${work}/found ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/corpus/${name})
  # One at a time: each takes a whole core while it runs.
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 120 LABELS fuzz RESOURCE_LOCK yt_fuzz
                       ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
