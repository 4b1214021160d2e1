# Graphics library: BMP reading natively. (The timing through ipImport under Wine is a
# Windows program declared with the graphics Windows tests.)
add_executable(graphics_bench graphics_bench.cpp)
target_link_libraries(graphics_bench PRIVATE mrd_formats benchmark::benchmark)
# DXF text into the drawing interface.
add_executable(graphics_dxf_bench graphics_dxf_bench.cpp)
target_link_libraries(graphics_dxf_bench PRIVATE mrd_formats benchmark::benchmark)
