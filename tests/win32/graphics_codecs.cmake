# The TIFF, fax and JPEG exports of the real DLL, and the resource archive reader in this
# process with archives of its own as resources.
kopra_test(graphics_codec_dll_tests
  graphics_codec_dll_test.cpp
  LIBS mrd_formats)
add_dependencies(graphics_codec_dll_tests mrd32)
target_include_directories(graphics_codec_dll_tests PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include")

set(FIXTURES "${CMAKE_SOURCE_DIR}/tests/fixtures/resource-archives")
configure_file(codec_archives.rc.in "${CMAKE_CURRENT_BINARY_DIR}/codec_archives.rc" @ONLY)
kopra_test(graphics_archive_tests
  graphics_resource_archive_test.cpp
  "${CMAKE_CURRENT_BINARY_DIR}/codec_archives.rc"
  LIBS mrd_win32)

# Whole-call timing of ipImport under Wine, run by hand:
#   tools/wine-run build/win32/bin/codec_import_bench.exe FILE [N]
add_executable(codec_import_bench "${CMAKE_SOURCE_DIR}/bench/codec_import_bench.cpp")
target_link_libraries(codec_import_bench PRIVATE mrd32_imp)
target_include_directories(codec_import_bench PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include")
