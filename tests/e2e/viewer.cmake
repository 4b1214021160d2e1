# GUI tests of the viewer (label gui): tambor32.exe started with files and given dropped files,
# and screenshots of its English and German frames in KOPRA_SCREENSHOTS.
if(TARGET tambor32 AND TARGET demo_sample)
  kopra_test(viewer_gui_tests viewer_gui_test.cpp LABELS gui)
  target_include_directories(viewer_gui_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/win32")
  target_compile_definitions(viewer_gui_tests PRIVATE
    VIEWER_SAMPLE="${CMAKE_BINARY_DIR}/samples/SAMPLE.ZIP"
    VIEWER_MEMBERS="${CMAKE_BINARY_DIR}/samples/viewer"
    VIEWER_ARCHIVE="${CMAKE_BINARY_DIR}/samples/TAMBOR.ZIP"
    VIEWER_SCREENSHOTS="${KOPRA_SCREENSHOTS}")
  add_dependencies(viewer_gui_tests viewer_run viewer_open_probe)
  set_tests_properties(viewer_gui_tests PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()

# The print preview and the about box on screen, for a person to look at.
if(TARGET tambor32)
  kopra_test(viewer_print_gui_tests viewer_print_gui_test.cpp $<TARGET_OBJECTS:tambor_resources>
             LIBS tambor_app LABELS gui)
  target_include_directories(viewer_print_gui_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/win32")
  target_compile_definitions(viewer_print_gui_tests PRIVATE
    VIEWER_SCREENSHOTS="${KOPRA_SCREENSHOTS}")
  add_dependencies(viewer_print_gui_tests viewer_run)
  set_tests_properties(viewer_print_gui_tests PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
