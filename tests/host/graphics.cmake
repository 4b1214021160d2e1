# Graphics library: the portable picture code and the dispatchers' decisions.
kopra_test(graphics_host_tests
  graphics_dib_test.cpp
  graphics_bmp_test.cpp
  graphics_gray_test.cpp
  graphics_rules_test.cpp
  graphics_sniff_test.cpp
  LIBS mrd_formats mrd_core)
