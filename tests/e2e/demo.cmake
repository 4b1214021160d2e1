# GUI tests of the demo archive browser (label gui): quillet.exe on copies of the sample
# archive, so they come with the sample (which needs the packers). demo_print_pages reads the
# pages that demo_gui_tests printed.
if(TARGET quillet AND TARGET demo_sample)
  kopra_test(demo_gui_tests demo_gui_test.cpp LIBS kopra_lzh LABELS gui)
  target_include_directories(demo_gui_tests PRIVATE "${CMAKE_SOURCE_DIR}/archiver/include"
                             "${CMAKE_SOURCE_DIR}/tests/win32")
  target_compile_definitions(demo_gui_tests PRIVATE
    DEMO_SAMPLE="${CMAKE_BINARY_DIR}/samples/SAMPLE.ZIP"
    DEMO_SCREENSHOTS="${KOPRA_SCREENSHOTS}")
  add_dependencies(demo_gui_tests demo_run)
  set_tests_properties(demo_gui_tests PROPERTIES FIXTURES_SETUP demo_printout TIMEOUT 300)

  add_test(NAME demo_print_pages
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/demo_print_check.sh" "${KOPRA_SCREENSHOTS}")
  set_tests_properties(demo_print_pages PROPERTIES LABELS gui FIXTURES_REQUIRED demo_printout
                       SKIP_RETURN_CODE 77)
endif()
