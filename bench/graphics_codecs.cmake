# TIFF and JPEG reading natively beside the codecs' own programs (djpeg, tiffcp).
add_executable(graphics_codec_bench graphics_codec_bench.cpp)
target_link_libraries(graphics_codec_bench PRIVATE mrd_formats benchmark::benchmark)
