# Packers: LZH coding, the engine (formats, listings, safety) and the programs' layouts.
find_package(ZLIB REQUIRED)
kopra_test(packers_host_tests
  packers_lzh_test.cpp
  packers_engine_test.cpp
  packers_listing_test.cpp
  packers_arj_test.cpp
  LIBS kopra_lzh packers_engine kopra_core ZLIB::ZLIB)

include("${CMAKE_SOURCE_DIR}/tests/fixtures/tools/method_fixtures.cmake")
kopra_test(packers_methods_tests packers_methods_test.cpp LIBS packers_engine)
if(TARGET packers_methods_tests)
  add_dependencies(packers_methods_tests packers_method_fixtures)
  target_compile_definitions(packers_methods_tests PRIVATE
    KOPRA_METHOD_FIXTURES="${method_fixtures}")
endif()
