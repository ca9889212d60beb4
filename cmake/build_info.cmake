# What the About box says of this build: every outside library the programs link, with its version
# and licence, and the compiler. The find of each library is followed by one line
#   kavelstrum_uses_library(NAME VERSION LICENCE)
# (LICENCE as an SPDX expression), so that the list is what this very build links: a build without
# libwmf does not name it. Once every folder was read, the top-level CMakeLists writes the list
# into a header (kavelstrum_write_build_info).

function(kavelstrum_uses_library name version licence)
  set_property(GLOBAL APPEND PROPERTY KAVELSTRUM_LIBRARIES "${name}|${version}|${licence}")
endfunction()

# Escapes a text for a C++ string literal.
function(kavelstrum_c_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# kavelstrum_write_build_info(HEADER): writes HEADER (only when its text changes).
function(kavelstrum_write_build_info header)
  get_property(libraries GLOBAL PROPERTY KAVELSTRUM_LIBRARIES)
  set(entries "")
  foreach(library IN LISTS libraries)
    string(REPLACE "|" ";" fields "${library}")
    list(GET fields 0 name)
    list(GET fields 1 version)
    list(GET fields 2 licence)
    kavelstrum_c_string(name "${name}")
    kavelstrum_c_string(version "${version}")
    kavelstrum_c_string(licence "${licence}")
    string(APPEND entries "    {${name}, ${version}, ${licence}},\n")
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(compiler "GCC ${CMAKE_CXX_COMPILER_VERSION}")
  else()
    set(compiler "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
  endif()
  kavelstrum_c_string(compiler "${compiler}")
  kavelstrum_c_string(system "${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}")
  kavelstrum_c_string(released "${KAVELSTRUM_RELEASE_DATE}")
  file(CONFIGURE OUTPUT "${header}" CONTENT "// Written by CMake (cmake/build_info.cmake): what this build links and what compiled it.
#pragma once

namespace kav {

struct BuildLibrary {
  const char* name;
  const char* version;
  const char* licence;  // an SPDX licence expression
};

inline constexpr BuildLibrary kBuildLibraries[] = {
${entries}};

// The compiler, and the system the programs are built for.
inline constexpr const char* kBuildCompiler = ${compiler};
inline constexpr const char* kBuildSystem = ${system};
// The day this version was released (YYYY-MM-DD).
inline constexpr const char* kReleaseDate = ${released};

}  // namespace kav
")
endfunction()
