# Packers: LZH coding, the engine (formats, listings, safety) and the programs' layouts.
find_package(ZLIB REQUIRED)
kopra_test(packers_host_tests
  packers_lzh_test.cpp
  packers_engine_test.cpp
  packers_listing_test.cpp
  packers_arj_test.cpp
  packers_arc_test.cpp
  packers_zoo_test.cpp
  packers_names_test.cpp
  LIBS kopra_lzh packers_engine kopra_core ZLIB::ZLIB)
if(TARGET packers_host_tests) # not in the fuzz tree
  target_compile_definitions(packers_host_tests PRIVATE
    PACKERS_ZOO_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/zoo_fixtures.py"
    KOPRA_FUZZ_CORPUS="${CMAKE_SOURCE_DIR}/tests/fuzz/corpus"
    KOPRA_NAME_ARCHIVES="${CMAKE_SOURCE_DIR}/tests/fixtures/archives/names")
endif()

include("${CMAKE_SOURCE_DIR}/tests/fixtures/tools/method_fixtures.cmake")
kopra_test(packers_methods_tests packers_methods_test.cpp LIBS packers_engine)
if(TARGET packers_methods_tests)
  add_dependencies(packers_methods_tests packers_method_fixtures)
  target_compile_definitions(packers_methods_tests PRIVATE
    KOPRA_METHOD_FIXTURES="${method_fixtures}")
endif()
