# Writes a program's manual page with help2man from its --help and --version, adds the --help of
# each of its commands as a section of its own and the sections of an include file, and
# compresses the page.
#   cmake -DHELP2MAN=... -DGZIP=... -DPROGRAM=... -DVERSION=1.2.3 -DNAME=... [-DCOMMANDS=a;b] -DINCLUDE=x.h2m
#         -DOUT=page.1.gz -P manual_page.cmake
cmake_minimum_required(VERSION 3.25)

string(REGEX REPLACE "\\.gz$" "" page "${OUT}")
set(include "${page}.h2m")
file(READ "${INCLUDE}" sections)
if(COMMANDS)
  string(APPEND sections "[COMMANDS]\n")
  foreach(command IN LISTS COMMANDS)
    execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
    # The help as it stands, in a fixed-width block; roff's escape character and control
    # characters at the start of a line are quoted.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND sections ".SS ${command}\n.nf\n${help}.fi\n")
  endforeach()
endif()
file(WRITE "${include}" "${sections}")

# The version is given, so that the page is named after the program's file (its --version names
# the product).
execute_process(COMMAND "${HELP2MAN}" --no-info "--name=${NAME}" "--version-string=${VERSION}" "--include=${include}"
                        "--output=${page}" "${PROGRAM}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${GZIP}" -9 -n -f "${page}" COMMAND_ERROR_IS_FATAL ANY)
