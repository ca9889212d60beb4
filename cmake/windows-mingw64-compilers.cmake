# The MinGW-w64 cross compilers for 64-bit Windows (posix threads, which C++ threads need) and
# where their Windows headers and libraries live. Used on its own to build Qt for Windows
# (scripts/build-qt-windows) and through windows-mingw64.cmake for the project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAVELSTRUM_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVELSTRUM_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVELSTRUM_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVELSTRUM_MINGW}-windres)

# Libraries, headers and CMake packages come from the MinGW tree and from the prefixes named in
# KAVELSTRUM_WINDOWS_PREFIXES (Qt for Windows, GoogleTest); programs run during the build are
# the machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${KAVELSTRUM_MINGW} ${KAVELSTRUM_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only into the MinGW tree, never at the machine's own libraries (Debian's
# libwmf-dev would otherwise be taken for a Windows library).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KAVELSTRUM_MINGW}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
