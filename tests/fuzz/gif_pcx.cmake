# GIF and PCX readers.
kopra_fuzz_target(gif gif_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(pcx pcx_fuzz.cpp LIBS mrd_formats)
