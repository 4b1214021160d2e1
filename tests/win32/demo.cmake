# Windows tests of the demo archive browser: its drawing and its window, driven
# in-process with the program's own resources.
if(TARGET quillet_window)
  kopra_test(demo_tests
    demo_drawing_test.cpp
    demo_window_test.cpp
    demo_paint_test.cpp
    demo_binding_test.cpp
    $<TARGET_OBJECTS:quillet_resources>
    LIBS quillet_window)
  target_include_directories(demo_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(demo_tests quillet) # its import table is checked
  # Keyboard focus and activation are desktop-wide: another test's windows appearing at the
  # same time would take them from the browser's window.
  set_tests_properties(demo_tests PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(demo_tests PRIVATE
    KOPRA_SCREENSHOTS="${CMAKE_SOURCE_DIR}/build/screenshots")
endif()
