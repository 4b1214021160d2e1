# Windows deliverables.
#
# kopra_windows_dll(TARGET DEF file.def SOURCES...)
#   A DLL exporting undecorated Windows API names with the ordinals of its .def file, with no
#   "lib" prefix, plus an import library TARGET_imp made from the .def (the one the linker
#   writes with --out-implib does not resolve stdcall callers).

find_program(KOPRA_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 1252")
enable_language(RC)

function(kopra_windows_dll target)
  cmake_parse_arguments(D "" "DEF" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${D_UNPARSED_ARGUMENTS} ${D_SOURCES} ${D_DEF})
  set_target_properties(${target} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY
                        "${CMAKE_BINARY_DIR}/bin")
  target_link_options(${target} PRIVATE -Wl,--kill-at)

  get_filename_component(def "${D_DEF}" ABSOLUTE)
  set(implib "${CMAKE_BINARY_DIR}/lib/lib${target}_imp.a")
  add_custom_command(OUTPUT "${implib}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/lib"
    COMMAND ${KOPRA_DLLTOOL} -d "${def}" -D ${target}.dll -k -l "${implib}"
    DEPENDS "${def}" VERBATIM)
  add_custom_target(${target}_implib DEPENDS "${implib}")
  add_library(${target}_imp INTERFACE)
  add_dependencies(${target}_imp ${target}_implib ${target})
  target_link_libraries(${target}_imp INTERFACE "${implib}")
endfunction()

# Every Windows program lands in bin/ next to the DLLs, so Wine finds them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
