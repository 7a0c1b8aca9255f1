# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build: the same folders compiled by emscripten (emcmake cmake),
# set up by scripts/web.sh. Two things come from outside:
#   ZORVEX_WEB_LIBS     the folder of SDL2, SDL2_mixer, libjpeg and SQLite built
#                       for the browser (scripts/web-libs.sh prints it);
#   ZORVEX_NATIVE_GAME  the game folder of a native build, whose asset tree
#                       (drawn, synthesised and packed by the native tools) the
#                       page takes as it is.
# The imported targets carry the names the native build's packages give, so
# the folders' own CMakeLists link the same names either way.
set(ZORVEX_WEB_LIBS "" CACHE PATH "The browser libraries (scripts/web-libs.sh)")
set(ZORVEX_NATIVE_GAME "" CACHE PATH "A native build's game folder, whose assets the page packs")
if(NOT EXISTS "${ZORVEX_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "ZORVEX_WEB_LIBS must name the browser libraries (scripts/web-libs.sh builds them)")
endif()
if(NOT EXISTS "${ZORVEX_NATIVE_GAME}/Modes")
  message(FATAL_ERROR "ZORVEX_NATIVE_GAME must name a native build's game folder (with its Modes)")
endif()
set(ZORVEX_TESTS OFF CACHE BOOL "" FORCE)
set(ZORVEX_BENCH OFF CACHE BOOL "" FORCE)

# The game ends through exceptions of its own (the one exit), so they are caught in the browser too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(web_libs ${ZORVEX_WEB_LIBS})
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_libs}/include/SDL2
                      INTERFACE_LINK_LIBRARIES ${web_libs}/lib/libSDL2.a)
# By its path: -lSDL2_mixer would make emscripten fetch its own port.
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_libs}/include/SDL2
                      INTERFACE_LINK_LIBRARIES "${web_libs}/lib/libSDL2_mixer.a;PkgConfig::SDL2")
set(JPEG_INCLUDE_DIR ${web_libs}/include CACHE PATH "" FORCE)
set(JPEG_LIBRARY ${web_libs}/lib/libjpeg.a CACHE FILEPATH "" FORCE)
set(SQLite3_INCLUDE_DIR ${web_libs}/include CACHE PATH "" FORCE)
set(SQLite3_LIBRARY ${web_libs}/lib/libsqlite3.a CACHE FILEPATH "" FORCE)

# zorvex_web_page(TARGET): links the game as zorvex.js + zorvex.wasm beside
# its packed asset tree (zorvex.data), in build/web with the page of web/.
function(zorvex_web_page target)
  set(out ${CMAKE_BINARY_DIR}/web)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} SUFFIX ".js")
  # The asset tree only: whatever a native run left there for its player stays out.
  set(pack "")
  file(GLOB entries RELATIVE ${ZORVEX_NATIVE_GAME} ${ZORVEX_NATIVE_GAME}/*)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^(zorvex|Log\\.txt|Error\\.rep|Zorvex\\.lock|history\\.sqlite.*|replay-.*)$")
      continue()
    endif()
    if(entry STREQUAL "Inf")
      continue()  # the player's settings; the game's own Inf files are added below
    endif()
    if(entry STREQUAL "locale")
      # The real languages; the test language (xx) would double the download.
      file(GLOB languages RELATIVE ${ZORVEX_NATIVE_GAME}/locale ${ZORVEX_NATIVE_GAME}/locale/*)
      list(REMOVE_ITEM languages xx)
      foreach(l IN LISTS languages)
        list(APPEND pack "SHELL:--preload-file ${ZORVEX_NATIVE_GAME}/locale/${l}@/game/locale/${l}")
      endforeach()
      continue()
    endif()
    list(APPEND pack "SHELL:--preload-file ${ZORVEX_NATIVE_GAME}/${entry}@/game/${entry}")
  endforeach()
  file(GLOB inf_files RELATIVE ${ZORVEX_NATIVE_GAME}/Inf ${ZORVEX_NATIVE_GAME}/Inf/*)
  foreach(f IN LISTS inf_files)
    if(f MATCHES "^(gamma\\.inf)$")
      list(APPEND pack "SHELL:--preload-file ${ZORVEX_NATIVE_GAME}/Inf/${f}@/game/Inf/${f}")
    endif()
  endforeach()
  # SDL built outside emscripten's ports needs these two from its JS library
  # (a list in a file: the "$" of their names would not survive make).
  set(funcs ${CMAKE_BINARY_DIR}/web-library-funcs.json)
  file(WRITE ${funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency']"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}
    ${pack})
  # The page itself: web/ copied beside the program.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/web ${out})
endfunction()
