# Windows tests of the graphics library.

# The real DLL, by ordinal: its exports, and the picture readers directly and through ipImport
# (their test files come from the host tests' builders).
kopra_test(graphics_dll_tests
  graphics_dll_test.cpp
  graphics_readers_dll_test.cpp
  LIBS mrd_formats)
add_dependencies(graphics_dll_tests mrd32)
target_include_directories(graphics_dll_tests PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include"
                                                      "${CMAKE_SOURCE_DIR}/tests/host")

# The library's code in the test's own process, with its resources: the conversion state,
# the progress window and the dialogs, reached directly.
kopra_test(graphics_inprocess_tests
  graphics_state_test.cpp
  graphics_dispatch_test.cpp
  graphics_dialog_test.cpp
  "${CMAKE_SOURCE_DIR}/graphics/resources/mrd32.rc"
  LIBS mrd_win32)
target_compile_definitions(graphics_inprocess_tests PRIVATE
  KOPRA_SCREENSHOTS="${CMAKE_SOURCE_DIR}/build/screenshots")

# Whole-call timing through the DLL under Wine, run by hand:
#   tools/wine-run build/win32/bin/graphics_import_bench.exe [N]
add_executable(graphics_import_bench "${CMAKE_SOURCE_DIR}/bench/graphics_import_bench.cpp")
target_link_libraries(graphics_import_bench PRIVATE mrd32_imp)
target_include_directories(graphics_import_bench PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include")

# Metafiles and DXF drawings in the real DLL, with the drawings of tests/fixtures/drawings.
kopra_test(graphics_metafile_dll_tests
  graphics_metafile_dll_test.cpp
  LIBS mrd_formats)
add_dependencies(graphics_metafile_dll_tests mrd32)
target_include_directories(graphics_metafile_dll_tests PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include")
target_compile_definitions(graphics_metafile_dll_tests PRIVATE
  KOPRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
  KOPRA_SCREENSHOTS="${CMAKE_SOURCE_DIR}/build/screenshots")

# A large DXF through the DLL under Wine, run by hand:
#   tools/wine-run build/win32/bin/graphics_dxf_import_bench.exe [N] [CELLS]
add_executable(graphics_dxf_import_bench "${CMAKE_SOURCE_DIR}/bench/graphics_dxf_import_bench.cpp")
target_link_libraries(graphics_dxf_import_bench PRIVATE mrd32_imp)
target_include_directories(graphics_dxf_import_bench PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include"
                                                             "${CMAKE_SOURCE_DIR}/bench")
