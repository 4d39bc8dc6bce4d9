# run_program_test.cmake - runs one program test.
#
# Copies PROGRAM into a fresh scratch folder and runs `QUARIX -b NAME.prg`
# there, with QUARIX_HOME a fresh folder of its own and the clock fixed, so
# the program sees no user settings, names no absolute path and leaves its
# files in the scratch folder. Standard output must equal EXPECTED exactly;
# the exit status must be 0, or N when the program holds the comment line
# "' exit status N".
#
# For runs on a file that cannot be read, RUN_NAME is the name given to
# quarix instead (nothing is copied), RUN_FOLDER asks for a folder of that
# name, and EXPECTED_STATUS is the status.
foreach(var QUARIX EXPECTED SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_program_test: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/home)
set(expected_status 0)
if(DEFINED RUN_NAME)
  set(program_file ${RUN_NAME})
  if(RUN_FOLDER)
    file(MAKE_DIRECTORY ${SCRATCH}/work/${RUN_NAME})
  endif()
  set(expected_status ${EXPECTED_STATUS})
else()
  get_filename_component(program_file ${PROGRAM} NAME)
  file(COPY ${PROGRAM} DESTINATION ${SCRATCH}/work)
  file(STRINGS ${PROGRAM} status_lines REGEX "^' exit status [0-9]+")
  if(status_lines)
    list(GET status_lines 0 status_line)
    string(REGEX REPLACE "^' exit status ([0-9]+).*" "\\1" expected_status "${status_line}")
  endif()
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
