# The Windows resources of the programs: the program's icon and the creature file's icon, made at
# build time from their SVGs (rsvg-convert renders each size, icotool of icoutils puts the sizes in
# one .ico), and a version resource (VERSIONINFO) with the product name, the project's version,
# the program's description and the copyright line, compiled by the tool chain's windres.
#   kavelstrum_windows_resources(TARGET DESCRIPTION)
# The icons' order in each program: 0 the program, 1 a creature file (the installer's file type
# shows "kavelstrum.exe,1").

find_program(KAVELSTRUM_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KAVELSTRUM_ICOTOOL icotool REQUIRED)

# kavelstrum_windows_icon(SVG ICO): the sizes Windows shows, 16 to 256 pixels; the 256 one is kept
# as PNG inside the .ico, as Windows expects of that size.
function(kavelstrum_windows_icon svg ico)
  get_filename_component(name ${ico} NAME_WE)
  set(dir ${CMAKE_BINARY_DIR}/windows-icons/${name})
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir})
  set(small)
  foreach(size 16 24 32 48 64 256)
    list(APPEND commands COMMAND ${KAVELSTRUM_RSVG_CONVERT} --width ${size} --height ${size}
                                 --output ${dir}/${size}.png ${svg})
    if(NOT size EQUAL 256)
      list(APPEND small ${dir}/${size}.png)
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${ico}
    ${commands}
    COMMAND ${KAVELSTRUM_ICOTOOL} --create --output=${ico} ${small} --raw=${dir}/256.png
    DEPENDS ${svg}
    COMMENT "Making the Windows icon ${name}.ico"
    VERBATIM)
endfunction()

if(NOT TARGET kavelstrum_windows_icons)
  set(KAVELSTRUM_PROGRAM_ICO ${CMAKE_BINARY_DIR}/windows-icons/kavelstrum.ico CACHE INTERNAL "")
  set(KAVELSTRUM_CREATURE_ICO ${CMAKE_BINARY_DIR}/windows-icons/kavelstrum-creature.ico CACHE INTERNAL "")
  kavelstrum_windows_icon(${CMAKE_SOURCE_DIR}/packaging/io.github.kavelstrum.Kavelstrum.svg ${KAVELSTRUM_PROGRAM_ICO})
  kavelstrum_windows_icon(${CMAKE_SOURCE_DIR}/packaging/application-x-kavelstrum-creature.svg
                          ${KAVELSTRUM_CREATURE_ICO})
  add_custom_target(kavelstrum_windows_icons DEPENDS ${KAVELSTRUM_PROGRAM_ICO} ${KAVELSTRUM_CREATURE_ICO})
endif()

function(kavelstrum_windows_resources target description)
  set(KAVELSTRUM_RC_DESCRIPTION "${description}")
  set(KAVELSTRUM_RC_NAME "${target}")
  string(SUBSTRING "${KAVELSTRUM_RELEASE_DATE}" 0 4 KAVELSTRUM_RC_YEAR)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/kavelstrum.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KAVELSTRUM_PROGRAM_ICO};${KAVELSTRUM_CREATURE_ICO}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} kavelstrum_windows_icons)
endfunction()
