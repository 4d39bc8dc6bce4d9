# run_program_test.cmake - runs one program test.
#
# Copies PROGRAM into a fresh scratch folder and runs `QUARIX -b NAME.prg`
# there, with QUARIX_HOME a fresh folder of its own and the clock fixed, so
# the program sees no user settings, names no absolute path and leaves its
# files in the scratch folder. Standard output must equal EXPECTED exactly;
# the exit status must be 0, or N when the program holds the comment line
# "' exit status N".
foreach(var QUARIX PROGRAM EXPECTED SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_program_test: ${var} is not set")
  endif()
endforeach()

get_filename_component(program_file ${PROGRAM} NAME)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/home)
file(COPY ${PROGRAM} DESTINATION ${SCRATCH}/work)

set(expected_status 0)
file(STRINGS ${PROGRAM} status_lines REGEX "^' exit status [0-9]+")
if(status_lines)
  list(GET status_lines 0 status_line)
  string(REGEX REPLACE "^' exit status ([0-9]+).*" "\\1" expected_status "${status_line}")
endif()

set(ENV{QUARIX_HOME} ${SCRATCH}/home)
set(ENV{QUARIX_FIXED_TIME} 2000-01-01T12:00:00)
execute_process(
  COMMAND ${QUARIX} -b ${program_file}
  WORKING_DIRECTORY ${SCRATCH}/work
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)

file(READ ${EXPECTED} expected)
set(failed FALSE)
if(NOT "${status}" STREQUAL "${expected_status}")
  message(SEND_ERROR "exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
if(NOT "${actual}" STREQUAL "${expected}")
  file(WRITE ${SCRATCH}/actual.out "${actual}")
  message(SEND_ERROR "output differs from ${EXPECTED}; the output is in ${SCRATCH}/actual.out\n"
                     "---- expected\n${expected}---- actual\n${actual}----")
  set(failed TRUE)
endif()
if(failed)
  if(errors)
    message("---- standard error\n${errors}")
  endif()
else()
  file(REMOVE_RECURSE ${SCRATCH})
endif()
