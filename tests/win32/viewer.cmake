# Windows tests of the viewer: its resources in both languages (read from tambor32.exe and
# TMBDEU32.DLL), the template table and the framework in this process, and the real program
# started with command lines, show commands and WIN.INI languages (null display driver).
if(TARGET tambor32)
  kopra_test(viewer_tests
    viewer_resources_test.cpp
    viewer_app_test.cpp
    viewer_program_test.cpp
    $<TARGET_OBJECTS:tambor_resources>
    LIBS tambor_app)
  target_include_directories(viewer_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(viewer_tests viewer_run)
  # GCC 12 at -O2 warns about its own string code inlined into the tests (false alarms).
  target_compile_options(viewer_tests PRIVATE -Wno-restrict -Wno-stringop-overread)
  target_compile_definitions(viewer_tests PRIVATE
    VIEWER_SAMPLE="${CMAKE_BINARY_DIR}/samples/SAMPLE.ZIP")
  # WIN.INI's language entry and window activation are shared with every other program.
  set_tests_properties(viewer_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# The text and picture views in this process, with the program's resources linked in.
if(TARGET tambor32)
  kopra_test(viewer_view_tests
    viewer_views_test.cpp
    $<TARGET_OBJECTS:tambor_resources>
    LIBS tambor_app)
  target_include_directories(viewer_view_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(viewer_view_tests viewer_run)
  target_compile_options(viewer_view_tests PRIVATE -Wno-restrict -Wno-stringop-overread)
  # Window activation and the clipboard are shared with every other program.
  set_tests_properties(viewer_view_tests PROPERTIES RUN_SERIAL TRUE)
endif()

# Open-to-painted time of the text and picture views (a Windows program, run by hand under Wine).
if(TARGET tambor32)
  add_executable(viewer_open_bench "${CMAKE_SOURCE_DIR}/bench/viewer_open_bench.cpp"
                 $<TARGET_OBJECTS:tambor_resources>)
  target_link_libraries(viewer_open_bench PRIVATE tambor_app)
  target_include_directories(viewer_open_bench PRIVATE "${CMAKE_SOURCE_DIR}/bench")
endif()
