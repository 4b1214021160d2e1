# The LZH coding shared by the packers and the graphics library: headers and decoder input.
kopra_fuzz_target(lzh_header lzh_header_fuzz.cpp LIBS kopra_lzh)
kopra_fuzz_target(lzh_decode lzh_decode_fuzz.cpp LIBS kopra_lzh)
