# Graphics library: BMP reading natively. (The timing through ipImport under Wine is a
# Windows program declared with the graphics Windows tests.)
add_executable(graphics_bench graphics_bench.cpp)
target_link_libraries(graphics_bench PRIVATE mrd_formats benchmark::benchmark)

# GIF and PCX reading natively; GIF side by side with giflib's DGifSlurp.
find_package(GIF QUIET)
if(GIF_FOUND)
  add_executable(graphics_readers_bench graphics_readers_bench.cpp)
  target_link_libraries(graphics_readers_bench PRIVATE mrd_formats benchmark::benchmark GIF::GIF)
endif()
# DXF text into the drawing interface.
add_executable(graphics_dxf_bench graphics_dxf_bench.cpp)
target_link_libraries(graphics_dxf_bench PRIVATE mrd_formats benchmark::benchmark)
