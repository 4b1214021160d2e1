# The LZH coding shared by the packers and the graphics library: headers and decoder input.
kopra_fuzz_target(lzh_header lzh_header_fuzz.cpp LIBS kopra_lzh)
kopra_fuzz_target(lzh_decode lzh_decode_fuzz.cpp LIBS kopra_lzh)
# ARC and ZOO: the header walks and the decoders of our own.
foreach(format arc zoo)
  kopra_fuzz_target(${format}_header arc_zoo_header_fuzz.cpp LIBS packers_engine)
endforeach()
target_compile_definitions(fuzz_zoo_header PRIVATE KOPRA_FUZZ_ZOO)
foreach(decoder arc_squeeze arc_crunch zoo_lzw)
  kopra_fuzz_target(${decoder} arc_zoo_decode_fuzz.cpp LIBS packers_engine)
endforeach()
target_compile_definitions(fuzz_arc_squeeze PRIVATE KOPRA_FUZZ_SQUEEZE)
target_compile_definitions(fuzz_arc_crunch PRIVATE KOPRA_FUZZ_CRUNCH)
