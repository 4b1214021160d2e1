# Graphics library: one target per picture reader.
kopra_fuzz_target(bmp bmp_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(gif gif_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(pcx pcx_fuzz.cpp LIBS mrd_formats)
# Vector drawings: the DXF reader and the metafile file checks.
kopra_fuzz_target(dxf dxf_fuzz.cpp LIBS mrd_formats)
kopra_fuzz_target(wmf wmf_fuzz.cpp LIBS mrd_formats)
