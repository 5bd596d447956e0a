# SPDX-License-Identifier: GPL-3.0-or-later
# Fails unless every symbol that a JSON list names is defined in one of the
# libraries given: a list of functions by their mangled names would
# otherwise go stale in silence when a function is renamed or moved.
#   cmake -DNM=... -DLIST=names.json "-DLIBRARIES=a.a;b.a" -P CheckDefinedSymbols.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${LIST} listText)
string(JSON count LENGTH "${listText}")
set(defined)
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${NM} --defined-only --format=just-symbols ${library}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}")
  endif()
  string(APPEND defined "${symbols}")
endforeach()
string(REPLACE "\n" ";" defined "${defined}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${listText}" ${index})
  if(NOT name IN_LIST defined)
    message(FATAL_ERROR "${LIST} names ${name}, which no library defines: "
      "find the function's new name with `${NM} --defined-only` and put it in the list")
  endif()
endforeach()
