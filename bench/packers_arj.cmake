# ARJ: extracting one large member natively against the arj and 7z programs, side by side.
add_executable(packers_arj_bench packers_arj_bench.cpp)
target_link_libraries(packers_arj_bench PRIVATE packers_engine benchmark::benchmark)
