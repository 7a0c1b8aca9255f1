# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DNM=nm -DBINARY=file -DFORBIDDEN=text -DPRESENT=text -P NoSymbols.cmake
# Fails when a demangled symbol of BINARY contains FORBIDDEN, naming the
# first few. PRESENT must occur, so a binary without a symbol table does not
# pass unseen.
execute_process(COMMAND ${NM} -C ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${BINARY} failed: ${error}")
endif()
string(FIND "${symbols}" "${PRESENT}" seen)
if(seen EQUAL -1)
  message(FATAL_ERROR "${BINARY}: no symbol holds ${PRESENT}; is it stripped?")
endif()
string(REGEX MATCHALL "[^\n]*${FORBIDDEN}[^\n]*" hits "${symbols}")
list(LENGTH hits count)
if(count GREATER 0)
  list(SUBLIST hits 0 5 first)
  list(JOIN first "\n  " shown)
  message(FATAL_ERROR "${BINARY} holds ${count} symbols of ${FORBIDDEN}, such as\n  ${shown}")
endif()
message(STATUS "${BINARY}: no symbol of ${FORBIDDEN}")
