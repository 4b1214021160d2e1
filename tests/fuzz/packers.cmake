# The LZH coding shared by the packers and the graphics library: headers and decoder input.
kopra_fuzz_target(lzh_header lzh_header_fuzz.cpp LIBS kopra_lzh)
kopra_fuzz_target(lzh_decode lzh_decode_fuzz.cpp LIBS kopra_lzh)
# The packers' readers of archive structure, each over a whole file of arbitrary bytes.
kopra_fuzz_target(lzh_records lzh_records_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(zip_directory zip_directory_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(tar_end tar_end_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(safe_path safe_path_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(member_spec member_spec_fuzz.cpp LIBS packers_engine kopra_common)
