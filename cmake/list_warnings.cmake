# Compiles each of the list type's sources once more, optimised and with
# -Wall -Wextra, for what the compiler warns of alone: a local read before
# it is set or a write past an array shows only to an optimising compiler,
# and the build the deep check runs is not optimised. Writes the warnings,
# with the folder's path taken off, to OUT, which listcheck-deep shows at
# the head of its report. A source that does not compile is the build's to
# report, not this script's.
#   cmake -DCXX=... -DCC=... -DDIR=... -DCXX_SOURCES=... -DC_SOURCES=...
#         -DOBJECT=... -DOUT=... [-DSUPPLIED=...] -P list_warnings.cmake
# SUPPLIED: the folder of the empty precompiled headers the folder lacks.
cmake_minimum_required(VERSION 3.22)
set(said "")
set(includes -I "${DIR}")
if(SUPPLIED)
  list(APPEND includes -I "${SUPPLIED}")
endif()
foreach(kind IN ITEMS c++ c)
  if(kind STREQUAL "c++")
    set(compiler "${CXX}")
    set(standard -std=c++20)
    set(sources ${CXX_SOURCES})
  else()
    set(compiler "${CC}")
    set(standard)
    set(sources ${C_SOURCES})
  endif()
  foreach(source IN LISTS sources)
    execute_process(
      COMMAND "${compiler}" ${standard} -O2 -Wall -Wextra
        -fdiagnostics-color=never ${includes} -Dmain=listcheck_their_main
        -c "${source}" -o "${OBJECT}"
      OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    string(APPEND said "${output}${errors}")
  endforeach()
endforeach()
file(REMOVE "${OBJECT}")
string(REPLACE "${DIR}/" "" said "${said}")
file(WRITE "${OUT}" "${said}")
