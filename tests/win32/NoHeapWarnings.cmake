# Runs a Windows program under Wine's heap checks (WINEDEBUG=warn+heap)
# RUNS times: every run must end with status 0 and without one heap
# warning. Memory used after it was freed (for one, a thread's storage at
# its end) shows there, where a plain run mostly goes on unharmed.
#   cmake -DEMULATOR=a|b -DCOMMAND=program|arg|... -DRUNS=N -DWORK_DIR=...
#         [-DINPUTS=folder] -P NoHeapWarnings.cmake
# The runs are made in WORK_DIR, emptied first, with INPUTS' files in it.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" command "${COMMAND}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
if(INPUTS)
  file(GLOB inputs "${INPUTS}/*")
  file(COPY ${inputs} DESTINATION "${WORK_DIR}")
endif()
set(failures "")
foreach(run RANGE 1 ${RUNS})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINE_RUN_DEBUG=warn+heap ${emulator} ${command}
                  WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]*:heap:[^\n]*" warnings "${err}")
  list(LENGTH warnings count)
  if(NOT status EQUAL 0 OR count GREATER 0)
    list(SUBLIST warnings 0 5 shown)
    list(JOIN shown "\n" shown)
    string(APPEND failures "run ${run}: exit ${status}, ${count} heap warnings\n${shown}\n")
  endif()
  message(STATUS "run ${run}: exit ${status}, ${count} heap warnings")
endforeach()
if(failures)
  message(FATAL_ERROR "${command}:\n${failures}")
endif()
