# ipGif2Dib and ipPcx2Dib in the real DLL: by ordinal, through ipImport, with the conversion
# state and the error box. The test files come from the host tests' builders.
kopra_test(gif_pcx_dll_tests
  gif_pcx_dll_test.cpp
  LIBS mrd_formats)
add_dependencies(gif_pcx_dll_tests mrd32)
target_include_directories(gif_pcx_dll_tests PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include"
                                                     "${CMAKE_SOURCE_DIR}/tests/host")
