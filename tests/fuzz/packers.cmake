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
# The packers' readers of archive structure, each over a whole file of arbitrary bytes.
kopra_fuzz_target(lzh_records lzh_records_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(zip_directory zip_directory_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(tar_end tar_end_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(safe_path safe_path_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(member_spec member_spec_fuzz.cpp LIBS packers_engine kopra_common)
