# SPDX-License-Identifier: GPL-3.0-or-later
# The languages of po/LINGUAS, built into the game folder:
#   locale/LANG/LC_MESSAGES/brimov-zorvex.mo   the texts, in the fonts' code page
#   locale/LANG/Modes/...                      the pictures that carry words
#                                              (captions, titles, the hint line)
# zorvex-po converts the UTF-8 translation and fails on a character the fonts
# cannot draw, naming the .po file and line; msgfmt --check compiles it. The
# pictures are drawn by zorvex-art from a UTF-8 catalogue of the same file.
# Included by assets/CMakeLists.txt, which defines the drawn picture lists.
find_program(ZORVEX_MSGFMT msgfmt REQUIRED)
set(po_dir ${PROJECT_SOURCE_DIR}/po)
file(STRINGS ${po_dir}/LINGUAS languages REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${po_dir}/LINGUAS)
set(game_fonts "")
foreach(build IN LISTS font_builds)
  string(REPLACE ":" ";" parts ${build})
  list(GET parts 1 stem)
  list(APPEND game_fonts ${game}/Fonts/${stem}.fnt)
endforeach()
# The pictures with words, by folder below Modes.
set(worded_main ${drawn_main})
foreach(d IN LISTS dialogs)
  set(worded_${d} ${drawn_${d}})
endforeach()

# zorvex_worded_pictures(LANG ART_OPTIONS...): the pictures with words of
# one language, drawn into the build folder and copied to locale/LANG/Modes.
function(zorvex_worded_pictures lang)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/lang/${lang})
  set(target_dir ${game}/locale/${lang})
  set(drawn_lang ${work}/drawn)
  set(outputs "")
  set(copies "")
  set(make_dirs "")
  set(catalogue "")
  foreach(folder main ${dialogs})
    list(APPEND make_dirs ${target_dir}/Modes/${folder})
    foreach(f IN LISTS worded_${folder})
      file(RELATIVE_PATH rel ${drawn} ${f})
      list(APPEND outputs ${target_dir}/${rel})
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${drawn_lang}/${rel} ${target_dir}/${rel})
    endforeach()
  endforeach()
  if(ARGV1 STREQUAL "--catalogue")
    set(catalogue ${ARGV2})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND zorvex-art --art ${CMAKE_CURRENT_SOURCE_DIR}/art/main.art --buttons ${main_src}/buttons.inf
            --font ${ZORVEX_ART_FONT} --title-font ${ZORVEX_ART_TITLE_FONT} --out ${drawn_lang}
            --dialogs ${CMAKE_CURRENT_SOURCE_DIR}/Modes --dialog-art ${CMAKE_CURRENT_SOURCE_DIR}/art/dialogs.art
            ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${make_dirs}
    ${copies}
    DEPENDS zorvex-art ${catalogue} ${CMAKE_CURRENT_SOURCE_DIR}/art/main.art ${main_src}/buttons.inf
            ${dialog_sources} ${ZORVEX_ART_FONT} ${ZORVEX_ART_TITLE_FONT}
    COMMENT "Drawing the ${lang} pictures"
    VERBATIM)
  set(game_files ${game_files} ${outputs} PARENT_SCOPE)
endfunction()

foreach(lang IN LISTS languages)
  set(po ${po_dir}/${lang}.po)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/lang/${lang})
  set(target_dir ${game}/locale/${lang})
  set(mo ${target_dir}/LC_MESSAGES/brimov-zorvex.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${target_dir}/LC_MESSAGES
    COMMAND zorvex-po convert ${po} ${work}/cp1251.po ${game_fonts}
    COMMAND ${ZORVEX_MSGFMT} --check -o ${mo} ${work}/cp1251.po
    DEPENDS zorvex-po ${po} ${game_fonts}
    COMMENT "Compiling the ${lang} texts"
    VERBATIM)
  list(APPEND game_files ${mo})

  zorvex_worded_pictures(${lang} --catalogue ${work}/utf8.mo)
  # The picture tool reads the translation as a UTF-8 catalogue of its own.
  add_custom_command(
    OUTPUT ${work}/utf8.mo
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${ZORVEX_MSGFMT} -o ${work}/utf8.mo ${po}
    DEPENDS ${po}
    VERBATIM)
endforeach()

# The test language (--lang xx) has pictures too, made from the English
# words; its texts are made at run time, so it has no catalogue.
zorvex_worded_pictures(xx --pseudo yes)
