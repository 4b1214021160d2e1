# Windows tests of the packers, through kopra32 as the viewer uses them.

# Archives made by the real archivers of the build machine (zip, 7z, tar, jlha) and the tree
# of files they hold.
set(packers_fixtures "${CMAKE_CURRENT_BINARY_DIR}/packers_fixtures")
add_custom_command(OUTPUT "${packers_fixtures}/stamp"
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/packers_fixtures.sh" "${packers_fixtures}"
  COMMAND ${CMAKE_COMMAND} -E touch "${packers_fixtures}/stamp"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/packers_fixtures.sh"
  COMMENT "Making the packers' fixture archives")
add_custom_target(packers_fixtures DEPENDS "${packers_fixtures}/stamp")

# Archives of other tools with names beyond ASCII, and the names the reference reader finds.
set(names_fixtures "${CMAKE_CURRENT_BINARY_DIR}/names_fixtures")
file(GLOB names_archives "${CMAKE_SOURCE_DIR}/tests/fixtures/archives/names/*")
add_custom_command(OUTPUT "${names_fixtures}/stamp"
  COMMAND sh "${CMAKE_SOURCE_DIR}/tests/fixtures/tools/names_fixtures.sh" "${names_fixtures}"
  COMMAND ${CMAKE_COMMAND} -E touch "${names_fixtures}/stamp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tests/fixtures/tools/names_fixtures.sh" ${names_archives}
  COMMENT "Making the archives with names beyond ASCII")
add_custom_target(packers_names_fixtures DEPENDS "${names_fixtures}/stamp")

# Runs from a directory of its own, so that only what a test copies to its tools\ directory
# is found by the library's file search (bin\ holds every packer).
find_library(PACKERS_TEST_ZLIB NAMES libz.a z REQUIRED)
kopra_test(packers_win32_tests packers_test.cpp packers_arc_zoo_test.cpp packers_hostile_test.cpp
  packers_other_names_test.cpp
  LIBS ${PACKERS_TEST_ZLIB} kopra_lzh kopra_common)
# Listings of every size through every archiver: a program of its own, so that CTest runs it
# beside the others.
kopra_test(packers_listing_size_tests packers_listing_size_test.cpp
  LIBS ${PACKERS_TEST_ZLIB} kopra_lzh kopra_common)
foreach(target packers_win32_tests packers_listing_size_tests)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/packers")
  target_include_directories(${target} PRIVATE
    "${CMAKE_SOURCE_DIR}/archiver/include" "${CMAKE_SOURCE_DIR}/tests/host")
  target_compile_definitions(${target} PRIVATE KOPRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
endforeach()
add_dependencies(packers_listing_size_tests kopra32 packers_pkunzip packers_tar packers_lha
  packers_rar packers_maffel32 packers_neppik32 packers_arj packers_bosken32 packers_tirvo32
  packers_pkxarc packers_zoo packers_feska32 packers_ultram32)
include("${CMAKE_SOURCE_DIR}/tests/fixtures/tools/method_fixtures.cmake")
target_compile_definitions(packers_win32_tests PRIVATE
  KOPRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin" KOPRA_PACKERS_FIXTURES="${packers_fixtures}"
  KOPRA_METHOD_FIXTURES="${method_fixtures}" KOPRA_NAMES_FIXTURES="${names_fixtures}")
add_dependencies(packers_win32_tests kopra32 packers_fixtures packers_method_fixtures
  packers_names_fixtures
  packers_pkunzip packers_pkzip packers_tar packers_lha packers_rar packers_maffel32
  packers_gorst32 packers_neppik32 packers_arj packers_bosken32 packers_tirvo32
  packers_pkxarc packers_pkarc packers_zoo packers_feska32 packers_ultram32)

# Our archives, written under Wine, checked natively by unzip, 7z, lhasa, jlha and tar.
add_executable(packers_kopra packers_kopra.cpp)
target_include_directories(packers_kopra PRIVATE "${CMAKE_SOURCE_DIR}/archiver/include")
target_link_libraries(packers_kopra PRIVATE psapi)
add_test(NAME packers_verified_by_other_tools
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/packers_verify.sh" "${CMAKE_BINARY_DIR}/bin"
          "${packers_fixtures}" "${CMAKE_SOURCE_DIR}/tools/wine-run")
set_tests_properties(packers_verified_by_other_tools PROPERTIES LABELS "wine")
add_dependencies(packers_win32_tests packers_kopra)

# The name conversions on the system's code pages, with the cases the host tests run on the C
# library's tables.
kopra_test(packers_names_win32_tests "${CMAKE_SOURCE_DIR}/tests/host/packers_names_test.cpp"
  LIBS packers_engine)
target_compile_definitions(packers_names_win32_tests PRIVATE
  KOPRA_NAME_ARCHIVES="${CMAKE_SOURCE_DIR}/tests/fixtures/archives/names")
