# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DROOT=dir -DFOLDERS=a;b -DLIMIT=n -P ShortSources.cmake
# Fails when a .cpp under ROOT/FOLDERS has more than LIMIT lines, naming each:
# a source that long does several jobs and is cut along them.
set(long "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(READ ${source} text)
    string(REGEX MATCHALL "\n" breaks "${text}")
    list(LENGTH breaks count)
    if(count GREATER LIMIT)
      file(RELATIVE_PATH name ${ROOT} ${source})
      string(APPEND long "\n  ${name}: ${count} lines")
    endif()
  endforeach()
endforeach()
if(long)
  message(FATAL_ERROR "sources over ${LIMIT} lines:${long}")
endif()
