# TIFF and JPEG front ends (the codecs behind them included).
kopra_fuzz_target(tiff tiff_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(jpeg jpeg_fuzz.cpp LIBS mrd_formats)
