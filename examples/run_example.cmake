# Runs one example for its test: it passes when the program exits with status 0 and, when
# PATTERN is given, its output matches PATTERN (a test property alone would let ctest ignore the
# exit status).
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with exit status ${status}")
endif()
if(NOT "${PATTERN}" STREQUAL "" AND NOT out MATCHES "${PATTERN}")
  message(FATAL_ERROR "The output of ${PROGRAM} does not match: ${PATTERN}")
endif()
