# Graphics library: the portable picture code and the dispatchers' decisions. The readers on
# hand-built files, and on files from other writers checked against other decoders
# (ImageMagick, netpbm and PIL; a case whose tools are missing is skipped).
kopra_test(graphics_host_tests
  graphics_dib_test.cpp
  graphics_bmp_test.cpp
  graphics_gif_test.cpp
  graphics_pcx_test.cpp
  graphics_other_writers_test.cpp
  graphics_gray_test.cpp
  graphics_rules_test.cpp
  graphics_sniff_test.cpp
  LIBS mrd_formats mrd_core)
if(TARGET graphics_host_tests)
  # The python3 that has PIL (a python3 earlier on PATH may lack it).
  set(graphics_python "")
  foreach(candidate /usr/bin/python3 python3)
    execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(graphics_python ${candidate})
      break()
    endif()
  endforeach()
  if(NOT graphics_python)
    set(graphics_python python3)
  endif()
  target_compile_definitions(graphics_host_tests PRIVATE GRAPHICS_PYTHON="${graphics_python}")
endif()
# Vector drawings: DXF onto a recording canvas, the metafile file checks.
kopra_test(graphics_vector_host_tests
  graphics_dxf_test.cpp
  graphics_wmf_test.cpp
  LIBS mrd_formats)
