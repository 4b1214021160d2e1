# Packers: the engine natively. The comparison with 7z through kopra32 under Wine needs the
# Windows tree and runs as a script (target packers_wine_bench, or by hand):
#   bench/packers_wine_bench.py [WIN32_TREE]
add_executable(packers_bench packers_bench.cpp)
target_link_libraries(packers_bench PRIVATE packers_engine benchmark::benchmark)
# ARC and ZOO against lsar and unar on the same 1,000-member archives.
add_executable(arc_zoo_bench arc_zoo_bench.cpp)
target_link_libraries(arc_zoo_bench PRIVATE packers_engine benchmark::benchmark)

set(PACKERS_WIN32_TREE "${CMAKE_SOURCE_DIR}/build/win32" CACHE PATH
    "Windows build tree whose bin/ holds kopra32 and the packers, for packers_wine_bench")
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_custom_target(packers_wine_bench
    COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_SOURCE_DIR}/packers_wine_bench.py"
            "${PACKERS_WIN32_TREE}"
    USES_TERMINAL VERBATIM)
endif()
