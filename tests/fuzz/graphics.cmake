# Graphics library: one target per picture reader.
kopra_fuzz_target(bmp bmp_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(gif gif_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(pcx pcx_fuzz.cpp LIBS mrd_formats)
