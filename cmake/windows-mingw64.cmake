# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (posix threads), running
# the built programs under Wine. Used by scripts/test-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAVELSTRUM_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVELSTRUM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVELSTRUM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVELSTRUM_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KAVELSTRUM_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C and C++ runtimes, so Wine needs no MinGW DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test discovery and CTest run the programs under Wine, quietly, in a Wine prefix of the build
# (KAVELSTRUM_WINEPREFIX, by default wine-prefix/ in the build folder), never the user's own.
find_program(KAVELSTRUM_WINE NAMES wine wine64 REQUIRED)
if(NOT KAVELSTRUM_WINEPREFIX)
  set(KAVELSTRUM_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${KAVELSTRUM_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${KAVELSTRUM_WINE})
