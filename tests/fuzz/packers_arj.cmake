# ARJ in the packers' engine: the header walk and the two decoders.
kopra_fuzz_target(arj_header arj_header_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(arj_decode arj_decode_fuzz.cpp LIBS packers_engine)
kopra_fuzz_target(arj_decode_fast arj_decode_fuzz.cpp LIBS packers_engine)
if(TARGET fuzz_arj_decode_fast)
  target_compile_definitions(fuzz_arj_decode_fast PRIVATE KOPRA_FUZZ_ARJ_FAST)
endif()
