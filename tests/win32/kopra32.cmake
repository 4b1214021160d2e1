# Windows tests of the archiver library and the reusable message box catcher.

kopra_test(message_box_catcher_tests message_box_catcher_test.cpp)

# Test doubles, copied by the tests under the names of the archiver table: a console program
# standing in for the DOS archivers and a support library. Their own names are not in the table,
# so they do nothing in bin/.
add_executable(kopra_archiver_double doubles/kopra_archiver_double.cpp)
kopra_windows_dll(kopra_support_double DEF doubles/kopra_support_double.def SOURCES
  doubles/kopra_support_double.cpp)
target_include_directories(kopra_support_double PRIVATE "${CMAKE_SOURCE_DIR}/archiver/include")

# The library with archivers. This program runs from a directory of its own: the file search
# that finds archivers looks in the running program's directory first, and bin/ holds the
# project's real stand-in archivers.
# The leak check (100 archiver runs) is a program of its own so that CTest can run it beside
# the others.
kopra_test(kopra32_api_tests
  kopra32_invocation_test.cpp
  kopra32_messages_test.cpp
  kopra32_exports_test.cpp
  kopra32_header_check.c)
set_source_files_properties(kopra32_header_check.c PROPERTIES COMPILE_OPTIONS "-std=c89;-pedantic")
kopra_test(kopra32_leak_tests kopra32_leak_test.cpp)
foreach(target kopra32_api_tests kopra32_leak_tests)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/kopra32_api")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/archiver/include")
  target_compile_definitions(${target} PRIVATE KOPRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(${target} kopra32 kopra_archiver_double kopra_support_double)
endforeach()
