# TIFF, fax, JPEG and the resource archive reader, against the codecs' own tools and other
# writers' files (a case whose tools are missing is skipped).
find_package(TIFF REQUIRED)
kopra_test(graphics_codec_tests
  graphics_jpeg_test.cpp
  graphics_tiff_test.cpp
  graphics_resource_archive_test.cpp
  LIBS mrd_formats kopra_lzh TIFF::TIFF)
if(TARGET graphics_codec_tests)
  set(codec_python "${graphics_python}")
  if(NOT codec_python)
    set(codec_python /usr/bin/python3)
  endif()
  target_compile_definitions(graphics_codec_tests PRIVATE
    KOPRA_PIL_PYTHON="${codec_python}"
    KOPRA_MAKE_TIFF_CASES="${CMAKE_CURRENT_SOURCE_DIR}/make_tiff_cases.py"
    KOPRA_TIFF_TEST_IMAGES="${CMAKE_SOURCE_DIR}/build/deps/src/tiff/test/images"
    KOPRA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
endif()
