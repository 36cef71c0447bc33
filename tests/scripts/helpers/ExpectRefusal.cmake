# Runs corvx with an option it does not know and checks exit code 1 with the message on standard error.
execute_process(COMMAND ${CORVX} --headless --no-such-option RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, expected 1")
endif()
if(NOT out STREQUAL "" OR NOT err MATCHES "Unknown option '--no-such-option'")
  message(FATAL_ERROR "unexpected output: '${out}' / '${err}'")
endif()
