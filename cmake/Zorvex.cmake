# SPDX-License-Identifier: GPL-3.0-or-later
# zorvex_include_view(TARGET folder): TARGET and whatever links it see the
# source folder `folder` (as "folder/File.h") and nothing else of the tree.
# A library's include path is then its own folder plus the views of what it
# links, so a header of a folder it may not use does not compile.
function(zorvex_include_view target folder)
  set(view ${CMAKE_BINARY_DIR}/include-views/${folder})
  if(NOT EXISTS ${view}/${folder})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()

# zorvex_library(NAME DEPS ... PRIVATE_DEPS ... EXCLUDE ...): a static library
# of every .cpp in the folder. PRIVATE_DEPS are linked but their headers stay
# inside the library (SDL2 for the platform).
function(zorvex_library name)
  cmake_parse_arguments(ZL "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex IN LISTS ZL_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ZL_DEPS})
  else()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ZL_DEPS} PRIVATE ${ZL_PRIVATE_DEPS})
  endif()
  zorvex_include_view(${name} ${folder})
endfunction()

# zorvex_tool(NAME sources... DEPS ...): a command-line tool in build/bin.
function(zorvex_tool name)
  cmake_parse_arguments(ZT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})  # tools may use anything
  target_link_libraries(${name} PRIVATE ${ZT_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVEX_BIN_DIR})
endfunction()

# GoogleTest's header costs seconds in every test file: it is precompiled once,
# in zv_test_pch, and every test executable reuses that.
function(zorvex_test_pch target)
  if(NOT TARGET zv_test_pch)
    set(source ${CMAKE_BINARY_DIR}/zv_test_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled GoogleTest header is made with this file.\n")
    add_library(zv_test_pch STATIC ${source})
    target_link_libraries(zv_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(zv_test_pch PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM zv_test_pch)
  # With the header precompiled, GCC 12 at -O3 inlines std::string's operator+
  # differently and reports its known false positives (bounds of "K" + s).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# zorvex_test(NAME SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(zorvex_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})  # tests may use anything
  target_link_libraries(${name} PRIVATE ${ZT_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZORVEX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ZORVEX_BIN_DIR="${ZORVEX_BIN_DIR}")
  zorvex_test_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zorvex_bench(NAME SOURCES ... DEPS ...): a Google Benchmark executable in build/bin.
function(zorvex_bench name)
  cmake_parse_arguments(ZB "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ZB_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ZB_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZORVEX_BIN_DIR})
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
macro(zorvex_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
