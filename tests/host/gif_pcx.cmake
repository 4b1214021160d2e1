# GIF and PCX readers: hand-built files, and files from other writers checked against other
# decoders (ImageMagick, netpbm and PIL; a case whose tools are missing is skipped).
kopra_test(gif_pcx_host_tests
  gif_pcx_gif_test.cpp
  gif_pcx_pcx_test.cpp
  gif_pcx_real_test.cpp
  LIBS mrd_formats)
if(TARGET gif_pcx_host_tests)
  # The python3 that has PIL (a python3 earlier on PATH may lack it).
  set(gif_pcx_python "")
  foreach(candidate /usr/bin/python3 python3)
    execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(gif_pcx_python ${candidate})
      break()
    endif()
  endforeach()
  if(NOT gif_pcx_python)
    set(gif_pcx_python python3)
  endif()
  target_compile_definitions(gif_pcx_host_tests PRIVATE GP_PYTHON="${gif_pcx_python}")
endif()
