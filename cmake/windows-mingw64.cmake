# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (posix threads), running
# the built programs under Wine. Used by scripts/test-windows.
include(${CMAKE_CURRENT_LIST_DIR}/windows-mingw64-compilers.cmake)

# The test programs carry their C and C++ runtimes, so Wine needs no MinGW DLLs beside them. The
# programs of the release share Qt's runtime DLLs instead (KAVELSTRUM_SHARED_RUNTIME), as one
# C++ runtime must serve the program and Qt's DLLs alike.
if(NOT KAVELSTRUM_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()

# Test discovery and CTest run the programs under Wine, quietly, in a Wine prefix of the build
# (KAVELSTRUM_WINEPREFIX, by default wine-prefix/ in the build folder), never the user's own.
# Without address randomization (setarch -R): Debian's Wine comes without its preloader, and the
# kernel places the heap of Wine's loader (linked at 0x7d000000) anywhere in the gigabyte above
# it, now and then over 0x7ffe0000, where Wine must map the shared user data; the program then
# does not start ("failed to map the shared user data", about one start in a thousand).
find_program(KAVELSTRUM_WINE NAMES wine wine64 REQUIRED)
find_program(KAVELSTRUM_SETARCH NAMES setarch REQUIRED)
if(NOT KAVELSTRUM_WINEPREFIX)
  set(KAVELSTRUM_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${KAVELSTRUM_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    ${KAVELSTRUM_SETARCH} -R ${KAVELSTRUM_WINE})
