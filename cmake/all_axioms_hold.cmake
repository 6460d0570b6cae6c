# Runs the bench PROGRAM as a job runner would (no terminal of its own,
# nothing on standard input) and fails unless all four axioms hold:
#   cmake -DPROGRAM=path/to/listcheck -P all_axioms_hold.cmake
find_program(SETSID_PROGRAM setsid)
set(command "${PROGRAM}")
if(SETSID_PROGRAM)
  # With a controlling terminal the bench would draw there and wait.
  set(command "${SETSID_PROGRAM}" -w "${PROGRAM}")
endif()
if(CMAKE_HOST_WIN32)
  set(nothing NUL)
else()
  set(nothing /dev/null)
endif()
execute_process(COMMAND ${command} INPUT_FILE ${nothing}
  OUTPUT_VARIABLE report RESULT_VARIABLE status)
message("${report}")
string(REGEX MATCHALL "axióma teljesül\\? = Igaz" holding "${report}")
list(LENGTH holding count)
if(NOT status EQUAL 0 OR NOT count EQUAL 4)
  message(FATAL_ERROR "${count} of the four axioms hold (exit status ${status})")
endif()
