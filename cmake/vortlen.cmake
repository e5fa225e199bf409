# What the native build (CMakeLists.txt) and the web build (web/CMakeLists.txt) share: the
# warnings, and the helpers that declare a library, a program and a fuzz target. Each build sets
# VORTLEN_ROOT (the source tree) and VORTLEN_WERROR before it includes this.

# The warnings, for every target of the build alike.
set(VORTLEN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # gcc 12 reports std::string copies inlined at -O3 as overlapping (a known false alarm).
  list(APPEND VORTLEN_WARNINGS -Wno-restrict)
endif()
if(VORTLEN_WERROR)
  list(APPEND VORTLEN_WARNINGS -Werror)
endif()
add_compile_options(${VORTLEN_WARNINGS})

# --- Libraries, each seeing only its own headers and those of the libraries it uses -----------
# A library's headers are reached through an include root of its own in the build tree, which
# holds links to that library's headers alone (build/include/<library>/console/screen.h ->
# src/console/screen.h). A library's root reaches only the libraries that link it in, never the
# other way, so the console cannot even include a host's or the reader's header, nor the reader a
# host's: the layers_* tests show such an include failing to compile.
#
#   vortlen_library(<name> <folder>... [IN <folder> FILES <file>...] [EXCEPT <file name>...]
#                   [USES <library>...] [SOURCES <extra source>...] [WEB_ONLY <file name>...])
#
# builds <name> from the .cpp files of the folders and the FILES (single files, for a library
# that holds only part of a folder: names within the folder IN, or else paths), less the EXCEPT
# (sources of programs that stand in the folder, or files that another library holds); its
# include root links the headers among them. WEB_ONLY names files of the folders that only the web build compiles. A library without
# a source is an interface library.
function(vortlen_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "IN" "FILES;EXCEPT;USES;SOURCES;WEB_ONLY")
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  set(except ${arg_EXCEPT})
  if(NOT EMSCRIPTEN)
    list(APPEND except ${arg_WEB_ONLY})
  endif()
  set(files "")
  foreach(folder ${arg_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS ${VORTLEN_ROOT}/${folder}/*.cpp ${VORTLEN_ROOT}/${folder}/*.h)
    foreach(leaf ${except})
      list(REMOVE_ITEM found ${VORTLEN_ROOT}/${folder}/${leaf})
    endforeach()
    list(APPEND files ${found})
  endforeach()
  foreach(file ${arg_FILES})
    if(arg_IN)
      set(file ${arg_IN}/${file})
    endif()
    list(APPEND files ${VORTLEN_ROOT}/${file})
  endforeach()
  set(sources ${arg_SOURCES})
  foreach(file ${files})
    if(file MATCHES "\\.h$")
      file(RELATIVE_PATH within ${VORTLEN_ROOT}/src ${file})
      get_filename_component(folder ${root}/${within} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${file} ${root}/${within} SYMBOLIC)
    else()
      list(APPEND sources ${file})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${arg_USES})
  else()
    file(MAKE_DIRECTORY ${root})
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${arg_USES})
  endif()
endfunction()

# --- Programs and fuzz targets --------------------------------------------------------------
#   vortlen_program(<name> <source>... [USES <library>...])
# builds the program <name> from the sources (paths in the source tree), linking the libraries.
function(vortlen_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND ${VORTLEN_ROOT}/)
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${arg_USES})
endfunction()

#   vortlen_fuzz_target(<name> [USES <library>...])
# builds fuzz/<name>.cpp with the fuzzer's main, as part of the target `fuzzers`.
function(vortlen_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  vortlen_program(${name} fuzz/${name}.cpp USES ${arg_USES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
endfunction()
