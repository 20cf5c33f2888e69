# Helpers shared by all subsystems.

set(TERRAX_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests/bin)

# terrax_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [ENV <VAR=value...>] [LABELS <labels...>]
#                 [PROPERTIES <name value...>])
# A GoogleTest executable whose tests CTest discovers before running them. The label "threads" marks
# the tests of code that runs on several threads: the ThreadSanitizer build (TERRAX_TSAN) builds and
# runs only those, through the target terrax_thread_tests. PROPERTIES are further test properties of
# every discovered test (after the default TIMEOUT 120, which they may replace).
function(terrax_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV;LABELS;PROPERTIES" ${ARGN})
  if(NOT TERRAX_TESTS)
    return()
  endif()
  if(TERRAX_TSAN AND NOT "threads" IN_LIST T_LABELS)
    return()
  endif()
  if("threads" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY TERRAX_THREAD_TESTS ${T_NAME})
  endif()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    TERRAX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TERRAX_PROGRAM_DIR="${TERRAX_PROGRAM_DIR}"
    TERRAX_TEST_BIN_DIR="${TERRAX_TEST_BIN_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TERRAX_TEST_BIN_DIR})
  # The tests' environment is set by running them through "cmake -E env": a list in the ENVIRONMENT
  # property does not survive the discovery step.
  set_target_properties(${T_NAME} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;TERRAX_MESSAGEBOX=stderr;${T_ENV}")
  set(labels ${T_LABELS})
  if(NOT labels)
    set(labels unit)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS "${labels}" ${T_PROPERTIES})
endfunction()

# terrax_add_fuzzer(NAME <name> SOURCES <files...> LIBS <libs...> [SEEDS <dir>] [SEED_COMMAND <target>])
# A libFuzzer target, built only in the fuzz build (clang). CTest runs it over its seeds for a
# bounded time. A SEED_COMMAND target is run first with the seed folder as its argument.
function(terrax_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SEEDS;SEED_COMMAND" "SOURCES;LIBS" ${ARGN})
  if(NOT TERRAX_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS} Threads::Threads)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TERRAX_TEST_BIN_DIR})
  set(work ${CMAKE_BINARY_DIR}/fuzz/${F_NAME})
  set(dirs ${work}/corpus)
  if(F_SEEDS)
    list(APPEND dirs ${F_SEEDS})
  endif()
  if(F_SEED_COMMAND)
    list(APPEND dirs ${work}/seeds)
    add_test(NAME ${F_NAME}_seeds COMMAND $<TARGET_FILE:${F_SEED_COMMAND}> ${work}/seeds)
    set_tests_properties(${F_NAME}_seeds PROPERTIES FIXTURES_SETUP ${F_NAME}_seeded LABELS fuzz)
  endif()
  file(MAKE_DIRECTORY ${work}/corpus ${work}/seeds)
  add_test(NAME ${F_NAME}
    COMMAND $<TARGET_FILE:${F_NAME}> -max_total_time=${TERRAX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 ${dirs})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 300 WORKING_DIRECTORY ${work})
  if(F_SEED_COMMAND)
    set_tests_properties(${F_NAME} PROPERTIES FIXTURES_REQUIRED ${F_NAME}_seeded)
  endif()
endfunction()

# terrax_shared_library(<name> <sources...>): a shared library that exports only what its
# sources mark with TERRAX_EXPORT (default visibility); everything else stays hidden.
function(terrax_shared_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT TERRAX_SANITIZE AND NOT TERRAX_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# terrax_add_benchmark(NAME <name> SOURCES <files...> LIBS <libs...>): a Google Benchmark program in
# build/bench/, run by hand.
function(terrax_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
