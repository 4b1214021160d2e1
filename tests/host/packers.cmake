# Packers: LZH coding, the engine (formats, listings, safety) and the programs' layouts.
kopra_test(packers_host_tests
  packers_lzh_test.cpp
  LIBS kopra_lzh)
