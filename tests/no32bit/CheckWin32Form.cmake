# Checks the win32 stage's choice of form on a machine made one that runs no
# 32-bit program, whatever this one is: under the filter of without-32bit.c
# tools/win32-form.sh must choose the 64-bit form, saying why, while 64-bit
# programs (Wine's 64-bit loader, which that form needs) still run.
#   cmake -DWITHOUT=without-32bit -DFORM=tools/win32-form.sh -P CheckWin32Form.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${WITHOUT} bash ${FORM} OUTPUT_VARIABLE form ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT form MATCHES "^64-bit: no 32-bit program runs here: .*failed \\(exit [0-9]+")
  message(FATAL_ERROR "without 32-bit programs, win32-form.sh gave (exit ${status}):\n${form}${errors}")
endif()
execute_process(COMMAND ${WITHOUT} /usr/lib/wine/wine64 --version OUTPUT_VARIABLE version
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^wine-")
  message(FATAL_ERROR "without 32-bit programs, wine64 --version failed (${status}):\n${errors}")
endif()
