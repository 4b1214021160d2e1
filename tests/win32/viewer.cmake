# Windows tests of the viewer: its resources in both languages (read from tambor32.exe and
# TMBDEU32.DLL), the template table and the framework in this process, and the real program
# started with command lines, show commands and WIN.INI languages (null display driver).
if(TARGET tambor32)
  kopra_test(viewer_tests
    viewer_resources_test.cpp
    viewer_app_test.cpp
    viewer_listing_test.cpp
    viewer_program_test.cpp
    $<TARGET_OBJECTS:tambor_resources>
    LIBS tambor_app kopra_lzh)
  target_include_directories(viewer_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(viewer_tests viewer_run)
  # GCC 12 at -O2 warns about its own string code inlined into the tests (false alarms).
  target_compile_options(viewer_tests PRIVATE -Wno-restrict -Wno-stringop-overread)
  # The program a test associates with a file type: it notes what it was started with.
  add_executable(viewer_open_probe WIN32 viewer_open_probe.cpp)
  add_dependencies(viewer_tests viewer_open_probe)
  # The samples as DOS paths, which every archiver program reads.
  string(REPLACE "/" "\\\\" viewer_samples "Z:${CMAKE_BINARY_DIR}/samples")
  string(REPLACE "/" "\\\\" viewer_source_samples "Z:${CMAKE_SOURCE_DIR}/samples")
  target_compile_definitions(viewer_tests PRIVATE
    VIEWER_SAMPLE="${CMAKE_BINARY_DIR}/samples/SAMPLE.ZIP"
    VIEWER_SAMPLES="${viewer_samples}"
    VIEWER_SOURCE_SAMPLES="${viewer_source_samples}")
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

# The viewer's share of listing and viewing beside the archiver library's (not a test):
#   tools/wine-run build/win32/bin/viewer_listing_bench.exe [N]
if(TARGET tambor32)
  add_executable(viewer_listing_bench "${CMAKE_SOURCE_DIR}/bench/viewer_listing_bench.cpp"
                                      $<TARGET_OBJECTS:tambor_resources>)
  target_link_libraries(viewer_listing_bench PRIVATE tambor_app)
  target_include_directories(viewer_listing_bench PRIVATE "${CMAKE_SOURCE_DIR}/bench")
  target_compile_options(viewer_listing_bench PRIVATE -Wno-restrict) # GCC 12's false alarm
endif()

# Printing and the preview in this process, and the print commands of tambor32.exe; the jobs it
# keeps are read back with ghostscript.
if(TARGET tambor32)
  set(VIEWER_PRINTOUTS "${CMAKE_BINARY_DIR}/printouts")
  kopra_test(viewer_print_tests
    viewer_print_test.cpp
    viewer_print_commands_test.cpp
    $<TARGET_OBJECTS:tambor_resources>
    LIBS tambor_app)
  target_include_directories(viewer_print_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  add_dependencies(viewer_print_tests viewer_run TMBVARNT)
  target_compile_definitions(viewer_print_tests PRIVATE VIEWER_PRINTOUTS="${VIEWER_PRINTOUTS}")
  # The printer writes every job to one file.
  set_tests_properties(viewer_print_tests PROPERTIES RUN_SERIAL TRUE FIXTURES_SETUP viewer_printouts)
  add_test(NAME viewer_print_pages
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/viewer_print_check.sh" "${VIEWER_PRINTOUTS}")
  set_tests_properties(viewer_print_pages PROPERTIES LABELS wine FIXTURES_REQUIRED viewer_printouts
                       SKIP_RETURN_CODE 77)
endif()
