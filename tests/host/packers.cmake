# Packers: LZH coding, the engine (formats, listings, safety) and the programs' layouts.
find_package(ZLIB REQUIRED)
kopra_test(packers_host_tests
  packers_lzh_test.cpp
  packers_engine_test.cpp
  packers_listing_test.cpp
  LIBS kopra_lzh packers_engine kopra_core ZLIB::ZLIB)

# Archives made by other tools (7z, tar, the jlha library) and the test archives of Debian's
# libarchive and lhasa sources, with what the reference readers extract from them.
set(KOPRA_DEPS_SRC "${CMAKE_SOURCE_DIR}/build/deps/src" CACHE PATH
    "Debian's unpacked sources that tools/bootstrap fetched (test archives)")
set(method_fixtures "${CMAKE_CURRENT_BINARY_DIR}/method_fixtures")
add_custom_command(OUTPUT "${method_fixtures}/cases.txt"
  COMMAND sh "${CMAKE_SOURCE_DIR}/tests/fixtures/tools/methods_fixtures.sh" "${method_fixtures}"
          "${KOPRA_DEPS_SRC}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tests/fixtures/tools/methods_fixtures.sh"
          "${CMAKE_SOURCE_DIR}/tests/fixtures/tools/MakeLzh.java"
  COMMENT "Making the archives of other tools")
add_custom_target(packers_method_fixtures DEPENDS "${method_fixtures}/cases.txt")
kopra_test(packers_methods_tests packers_methods_test.cpp LIBS packers_engine)
if(TARGET packers_methods_tests)
  add_dependencies(packers_methods_tests packers_method_fixtures)
  target_compile_definitions(packers_methods_tests PRIVATE
    KOPRA_METHOD_FIXTURES="${method_fixtures}")
endif()
