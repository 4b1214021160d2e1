# The LZH coding shared by the packers and the graphics library: headers and decoder input.
kopra_fuzz_target(lzh_header lzh_header_fuzz.cpp LIBS kopra_lzh)
kopra_fuzz_target(lzh_decode lzh_decode_fuzz.cpp LIBS kopra_lzh)
# The older methods, a target each: -lh1-, -lh3-, and -lzs-/-lz5- together.
foreach(target lh1 lh3 larc)
  kopra_fuzz_target(lzh_${target} lzh_decode_fuzz.cpp LIBS kopra_lzh)
endforeach()
if(TARGET fuzz_lzh_lh1)
  target_compile_definitions(fuzz_lzh_lh1 PRIVATE "KOPRA_FUZZ_METHODS=\"-lh1-\"")
  target_compile_definitions(fuzz_lzh_lh3 PRIVATE "KOPRA_FUZZ_METHODS=\"-lh3-\"")
  target_compile_definitions(fuzz_lzh_larc PRIVATE "KOPRA_FUZZ_METHODS=\"-lzs-\", \"-lz5-\"")
endif()
kopra_fuzz_target(inflate64 inflate64_fuzz.cpp LIBS kopra_deflate64)
