# Test helpers shared by all trees.
#
# kopra_test(NAME SOURCES... [LIBS ...] [LABELS ...])
#   A GoogleTest program: natively in build/host, under Wine in build/win32.
# kopra_fuzz_target(NAME SOURCES... [LIBS ...])
#   A libFuzzer target. In build/fuzz it is a real fuzzer; in the other native trees it is
#   linked with a replay driver and CTest runs it over tests/fuzz/corpus/NAME.

set(KOPRA_FUZZ_DIR "${CMAKE_SOURCE_DIR}/tests/fuzz")

if(NOT KOPRA_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(kopra_test name)
  if(KOPRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels ${T_LABELS})
  if(WIN32)
    list(APPEND labels wine)
  else()
    list(APPEND labels host)
  endif()
  if(WIN32)
    # One CTest test per program: every Wine start costs a few hundred milliseconds, so the
    # cases of a program run in one process (its output names any failing case).
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${labels}")
  endif()
endfunction()

function(kopra_fuzz_target name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(WIN32)
    return()
  endif()
  add_executable(fuzz_${name} ${T_UNPARSED_ARGUMENTS} ${T_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${T_LIBS})
  if(KOPRA_FUZZ)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(fuzz_${name} PRIVATE "${KOPRA_FUZZ_DIR}/replay_main.cpp")
    add_test(NAME fuzz_replay_${name}
             COMMAND fuzz_${name} "${KOPRA_FUZZ_DIR}/corpus/${name}")
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "host;fuzz")
  endif()
endfunction()
