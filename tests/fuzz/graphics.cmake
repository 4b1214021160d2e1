# Graphics library parsers.
kopra_fuzz_target(bmp bmp_fuzz.cpp LIBS mrd_formats)
