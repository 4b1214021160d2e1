# GIF and PCX reading natively; GIF side by side with giflib's DGifSlurp.
find_package(GIF QUIET)
if(GIF_FOUND)
  add_executable(gif_pcx_bench gif_pcx_bench.cpp)
  target_link_libraries(gif_pcx_bench PRIVATE mrd_formats benchmark::benchmark GIF::GIF)
endif()
