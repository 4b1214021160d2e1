# Windows tests of the graphics library.

# The real DLL, by ordinal.
kopra_test(graphics_dll_tests
  graphics_dll_test.cpp
  LIBS mrd_formats)
add_dependencies(graphics_dll_tests mrd32)
target_include_directories(graphics_dll_tests PRIVATE "${CMAKE_SOURCE_DIR}/graphics/include")
