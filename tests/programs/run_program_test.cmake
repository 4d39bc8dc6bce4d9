# run_program_test.cmake - runs one program test.
#
# Copies PROGRAM into a fresh scratch folder and runs `QUARIX -b NAME.prg`
# there, with QUARIX_HOME a fresh folder of its own and the clock fixed, so
# the program sees no user settings, names no absolute path and leaves its
# files in the scratch folder (a path into it in the output reads
# "<scratch>"). Standard output must equal EXPECTED exactly;
# the exit status must be 0, or N when the program holds the comment line
# "' exit status N".
#
# For runs on a file that cannot be read, RUN_NAME is the name given to
# quarix instead (nothing is copied), RUN_FOLDER asks for a folder of that
# name, and EXPECTED_STATUS is the status (it also overrides the program's
# own status line). RUN_FROM_PIPE runs PROGRAM as
# `cat NAME.prg | QUARIX -b /dev/stdin`, so that the program file is a pipe.
# HOME_IS_FILE makes QUARIX_HOME a file rather than a folder, and
# STDERR_MATCH is a regular expression standard error must match.
# RUN_ARGS, a list, gives the words after the program's name.
# ADDRESS_LIMIT runs quarix under `ulimit -v ADDRESS_LIMIT` (KiB), and
# TIMEOUT (seconds, 120 unless given) bounds the run: a run that does not end
# in time fails. OUTPUT_TAIL=N compares only the last N lines of standard
# output, for a program whose whole output is too big to keep as EXPECTED.
#
# A program that needs other files beside it (programs it includes or runs)
# keeps them in a folder NAME.files next to NAME.prg; its files are copied
# into the scratch folder with the program. The comment lines "' qxdb LINE"
# of a program are, in order, the lines of the database registry "qxDB.ini"
# of its settings folder, and the comment lines "' ini LINE" the lines of its
# settings file "Quarix32.ini" there. A program that needs named pipes
# in its folder names them in a comment line "' named pipes NAME ..."; they
# are made (with no writer) before the run.
foreach(var QUARIX EXPECTED SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_program_test: ${var} is not set")
  endif()
endforeach()

# Writes the program's comment lines "' PREFIX LINE", in their order and
# CR LF ended, as the file NAME of the settings folder; none: no file.
function(settings_file_from_comments prefix name)
  file(STRINGS ${PROGRAM} lines REGEX "^' ${prefix} ")
  if(NOT lines)
    return()
  endif()
  set(text "")
  foreach(line ${lines})
    string(REGEX REPLACE "^' ${prefix} " "" entry "${line}")
    string(APPEND text "${entry}\r\n")
  endforeach()
  file(MAKE_DIRECTORY ${settings_folder})
  file(WRITE ${settings_folder}/${name} "${text}")
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
if(HOME_IS_FILE)
  file(MAKE_DIRECTORY ${SCRATCH}/work)
  file(WRITE ${SCRATCH}/home "")
else()
  file(MAKE_DIRECTORY ${SCRATCH}/work ${SCRATCH}/home)
endif()
set(expected_status 0)
# The settings folder of the run, below the application-data folder
# $QUARIX_HOME/config, as the desktop's settings find it.
set(settings_folder ${SCRATCH}/home/config/Brenmoor/Quarix)
if(DEFINED RUN_NAME)
  set(program_file ${RUN_NAME})
  if(RUN_FOLDER)
    file(MAKE_DIRECTORY ${SCRATCH}/work/${RUN_NAME})
  endif()
  set(expected_status ${EXPECTED_STATUS})
else()
  get_filename_component(program_file ${PROGRAM} NAME)
  file(COPY ${PROGRAM} DESTINATION ${SCRATCH}/work)
  get_filename_component(program_base ${PROGRAM} NAME_WE)
  get_filename_component(program_folder ${PROGRAM} DIRECTORY)
  if(IS_DIRECTORY ${program_folder}/${program_base}.files)
    file(GLOB companions ${program_folder}/${program_base}.files/*)
    file(COPY ${companions} DESTINATION ${SCRATCH}/work)
  endif()
  file(STRINGS ${PROGRAM} pipe_lines REGEX "^' named pipes ")
  foreach(pipe_line ${pipe_lines})
    string(REGEX REPLACE "^' named pipes +" "" pipe_names "${pipe_line}")
    separate_arguments(pipe_names UNIX_COMMAND "${pipe_names}")
    foreach(pipe_name ${pipe_names})
      execute_process(COMMAND mkfifo ${SCRATCH}/work/${pipe_name} RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        message(FATAL_ERROR "run_program_test: cannot make the named pipe ${pipe_name}")
      endif()
    endforeach()
  endforeach()
  # A program that names its temporary folder names it as TEMP_SHOWN.
  if(DEFINED TEMP_SHOWN)
    file(READ ${SCRATCH}/work/${program_file} program_text)
    string(REPLACE "${TEMP_SHOWN}" "${TEMP_FOLDER}" program_text "${program_text}")
    file(WRITE ${SCRATCH}/work/${program_file} "${program_text}")
  endif()
  settings_file_from_comments(qxdb qxDB.ini)
  settings_file_from_comments(ini Quarix32.ini)
  file(STRINGS ${PROGRAM} status_lines REGEX "^' exit status [0-9]+")
  if(status_lines)
    list(GET status_lines 0 status_line)
    string(REGEX REPLACE "^' exit status ([0-9]+).*" "\\1" expected_status "${status_line}")
  endif()
endif()
if(DEFINED EXPECTED_STATUS)
  set(expected_status ${EXPECTED_STATUS})
endif()

# The X12 programs: X12_FOLDER (the stand-in program's folder) and
# TEMP_FOLDER (a fresh temporary folder) go into the settings, and the
# files of GOLDEN_FILES, when that folder exists, must equal the files of
# the same names the run wrote, byte for byte. A run works in a folder of
# its own inside the temporary folder and removes it at its end, so the
# stand-ins copy that folder into TEMP_FOLDER/kept (QUARIX_STUB_KEEP) and
# the goldens are compared with the copy, a path into the run folder read
# as one into TEMP_FOLDER and TEMP_FOLDER as TEMP_SHOWN; no run folder may
# be left.
# A program with the comment line "' x12 folder empty" gets an empty X12
# folder instead (no program in it), "' x11 folder empty" an empty X11
# folder (X11_FOLDER names the X11 programs' folder, setting X11Path);
# "' x12 temp deep" a temporary folder five levels down.
if(DEFINED X12_FOLDER)
  file(REMOVE_RECURSE ${TEMP_FOLDER})
  file(MAKE_DIRECTORY ${TEMP_FOLDER} ${SCRATCH}/home/config)
  file(STRINGS ${PROGRAM} x12_lines REGEX "^' x1[12] ")
  set(x12_temp ${TEMP_FOLDER})
  foreach(x12_line ${x12_lines})
    if(x12_line MATCHES "^' x12 folder empty")
      set(X12_FOLDER ${TEMP_FOLDER}/empty)
      file(MAKE_DIRECTORY ${X12_FOLDER})
    elseif(x12_line MATCHES "^' x11 folder empty")
      set(X11_FOLDER ${TEMP_FOLDER}/empty)
      file(MAKE_DIRECTORY ${X11_FOLDER})
    elseif(x12_line MATCHES "^' x12 temp deep")
      set(x12_temp ${TEMP_FOLDER}/a/b/c)
      file(MAKE_DIRECTORY ${x12_temp})
    endif()
  endforeach()
  set(x11_setting "")
  if(DEFINED X11_FOLDER)
    set(x11_setting "X11Path=s:${X11_FOLDER}\n")
  endif()
  file(WRITE ${SCRATCH}/home/config/quarix-registry.txt
    "QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\n"
    "X12Path=s:${X12_FOLDER}\n${x11_setting}TempPath=s:${x12_temp}\n")
endif()

# The TRAMO/SEATS programs: TRAMO_FOLDER (the stand-in library's folder)
# and TEMP_FOLDER go into the settings in the same way. A program with the
# comment line "' tramo without NAME" gets a copy of the folder without the
# file NAME.
if(DEFINED TRAMO_FOLDER)
  file(REMOVE_RECURSE ${TEMP_FOLDER})
  file(MAKE_DIRECTORY ${TEMP_FOLDER} ${SCRATCH}/home/config)
  file(STRINGS ${PROGRAM} tramo_lines REGEX "^' tramo without ")
  foreach(tramo_line ${tramo_lines})
    string(REGEX REPLACE "^' tramo without +" "" dropped "${tramo_line}")
    set(partial ${TEMP_FOLDER}/library)
    file(MAKE_DIRECTORY ${partial})
    file(GLOB library_files ${TRAMO_FOLDER}/*)
    foreach(library_file ${library_files})
      get_filename_component(library_name ${library_file} NAME)
      if(NOT library_name STREQUAL dropped)
        file(COPY ${library_file} DESTINATION ${partial})
      endif()
    endforeach()
    set(TRAMO_FOLDER ${partial})
  endforeach()
  file(WRITE ${SCRATCH}/home/config/quarix-registry.txt
    "QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\n"
    "TramoPath=s:${TRAMO_FOLDER}\nTempPath=s:${TEMP_FOLDER}\n")
endif()

# The Haver programs: HAVER_FOLDER (the stand-in library's folder) goes into
# the setting "HaverPath". A program with the comment line "' haver library
# absent" gets an empty folder instead, "' haver library partial" the
# stand-in that lacks an entry point; each line "' haverdir ENTRY" adds
# ENTRY to "HAVERDIR.ini" of the settings folder.
if(DEFINED HAVER_FOLDER)
  file(MAKE_DIRECTORY ${SCRATCH}/home/config)
  file(STRINGS ${PROGRAM} haver_lines REGEX "^' haver")
  set(haver_list "")
  foreach(haver_line ${haver_lines})
    if(haver_line MATCHES "^' haver library absent")
      set(HAVER_FOLDER ${SCRATCH}/no_library)
      file(MAKE_DIRECTORY ${HAVER_FOLDER})
    elseif(haver_line MATCHES "^' haver library partial")
      set(HAVER_FOLDER ${HAVER_FOLDER}/partial)
    elseif(haver_line MATCHES "^' haverdir ")
      string(REGEX REPLACE "^' haverdir " "" haver_entry "${haver_line}")
      string(APPEND haver_list "${haver_entry}\n")
    endif()
  endforeach()
  if(NOT haver_list STREQUAL "")
    file(MAKE_DIRECTORY ${settings_folder})
    file(WRITE ${settings_folder}/HAVERDIR.ini "${haver_list}")
  endif()
  file(WRITE ${SCRATCH}/home/config/quarix-registry.txt
    "QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\n"
    "HaverPath=s:${HAVER_FOLDER}\n")
endif()

if(DEFINED X12_FOLDER OR DEFINED TRAMO_FOLDER)
  set(ENV{QUARIX_STUB_KEEP} ${TEMP_FOLDER}/kept)
endif()
set(ENV{QUARIX_HOME} ${SCRATCH}/home)
set(ENV{QUARIX_FIXED_TIME} 2000-01-01T12:00:00)
set(command ${QUARIX} -b ${program_file} ${RUN_ARGS})
if(RUN_FROM_PIPE)
  set(command /bin/sh -c "cat \"$1\" | \"$0\" -b /dev/stdin" ${QUARIX} ${program_file})
endif()
if(DEFINED ADDRESS_LIMIT)
  set(command /bin/sh -c "ulimit -v \"$1\" && exec \"$0\" -b \"$2\"" ${QUARIX} ${ADDRESS_LIMIT}
              ${program_file})
endif()
# The remote data service programs: FTP_STUB runs the program beside a
# loopback FTP server over ${SCRATCH}/ftproot, with the words of the
# comment lines "' ftp WORDS" as its options.
if(DEFINED FTP_STUB)
  file(STRINGS ${PROGRAM} ftp_lines REGEX "^' ftp ")
  set(ftp_args "")
  foreach(ftp_line ${ftp_lines})
    string(REGEX REPLACE "^' ftp +" "" ftp_words "${ftp_line}")
    separate_arguments(ftp_words UNIX_COMMAND "${ftp_words}")
    list(APPEND ftp_args ${ftp_words})
  endforeach()
  set(command ${FTP_STUB} ${SCRATCH}/home ${SCRATCH}/ftproot ${ftp_args} -- ${command})
endif()
if(NOT DEFINED TIMEOUT)
  set(TIMEOUT 120)
endif()
execute_process(
  COMMAND ${command}
  WORKING_DIRECTORY ${SCRATCH}/work
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT ${TIMEOUT})

file(READ ${EXPECTED} expected)
# A seasonal run's own folder inside the temporary folder has a made-up
# name; a path into it reads "<run>" in its place.
# The temporary folder reads as TEMP_SHOWN, the same in every build tree.
if(DEFINED TEMP_FOLDER)
  if(NOT DEFINED TEMP_SHOWN)
    set(TEMP_SHOWN ${TEMP_FOLDER})
  endif()
  set(hex "[0-9A-F]")
  string(REGEX REPLACE "${TEMP_FOLDER}/QX${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}/"
                       "${TEMP_FOLDER}/<run>/" actual "${actual}")
  string(REPLACE "${TEMP_FOLDER}" "${TEMP_SHOWN}" actual "${actual}")
  # A path cut at a line's end keeps its first part: the tag alone.
  if(DEFINED TEMP_TAG)
    string(REPLACE "/tmp/${TEMP_TAG}-" "/tmp/quarix-" actual "${actual}")
  endif()
endif()
# A path into the scratch folder (a database window's caption shows its
# file's path in lower case) reads "<scratch>", the same on every machine.
string(REPLACE "${SCRATCH}" "<scratch>" actual "${actual}")
string(TOLOWER "${SCRATCH}" scratch_lower)
string(REPLACE "${scratch_lower}" "<scratch>" actual "${actual}")
if(DEFINED OUTPUT_TAIL)
  string(LENGTH "${actual}" tail_start)
  foreach(i RANGE 1 ${OUTPUT_TAIL})
    if(tail_start LESS_EQUAL 0)
      break()
    endif()
    math(EXPR before "${tail_start} - 1")
    string(SUBSTRING "${actual}" 0 ${before} head)
    string(FIND "${head}" "\n" tail_start REVERSE)
    math(EXPR tail_start "${tail_start} + 1")
  endforeach()
  string(SUBSTRING "${actual}" ${tail_start} -1 actual)
endif()
set(failed FALSE)
if(NOT "${status}" STREQUAL "${expected_status}")
  message(SEND_ERROR "exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
if(DEFINED STDERR_MATCH AND NOT "${errors}" MATCHES "${STDERR_MATCH}")
  message(SEND_ERROR "standard error does not match \"${STDERR_MATCH}\"")
  set(failed TRUE)
endif()
if(NOT "${actual}" STREQUAL "${expected}")
  file(WRITE ${SCRATCH}/actual.out "${actual}")
  message(SEND_ERROR "output differs from ${EXPECTED}; the output is in ${SCRATCH}/actual.out\n"
                     "---- expected\n${expected}---- actual\n${actual}----")
  set(failed TRUE)
endif()
if(DEFINED GOLDEN_FILES AND IS_DIRECTORY ${GOLDEN_FILES})
  file(GLOB_RECURSE goldens RELATIVE ${GOLDEN_FILES} ${GOLDEN_FILES}/*)
  foreach(golden ${goldens})
    file(READ ${GOLDEN_FILES}/${golden} wanted HEX)
    set(made "")
    if(EXISTS ${TEMP_FOLDER}/kept/${golden})
      # Paths into the run folder read as paths into the temporary folder:
      # "TEMP_FOLDER/QX" and hex digits, matched in the hex of the bytes.
      file(READ ${TEMP_FOLDER}/kept/${golden} made HEX)
      string(HEX "${TEMP_FOLDER}" temp_hex)
      string(HEX "${TEMP_SHOWN}" shown_hex)
      string(REGEX REPLACE "${temp_hex}2f5158(3[0-9]|4[1-6])+" "${temp_hex}" made "${made}")
      string(REPLACE "${temp_hex}" "${shown_hex}" made "${made}")
    endif()
    if(NOT "${made}" STREQUAL "${wanted}")
      message(SEND_ERROR "${TEMP_FOLDER}/kept/${golden} differs from ${GOLDEN_FILES}/${golden}")
      set(failed TRUE)
    endif()
  endforeach()
endif()
if(DEFINED TEMP_FOLDER AND IS_DIRECTORY ${TEMP_FOLDER})
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${TEMP_FOLDER}/*)
  list(FILTER left INCLUDE REGEX "/QX[0-9A-F]+$")
  if(left)
    message(SEND_ERROR "run folders left in the temporary folder: ${left}")
    set(failed TRUE)
  endif()
endif()
if(failed)
  if(errors)
    message("---- standard error\n${errors}")
  endif()
else()
  file(REMOVE_RECURSE ${SCRATCH})
  if(DEFINED TEMP_FOLDER)
    file(REMOVE_RECURSE ${TEMP_FOLDER})
  endif()
endif()
