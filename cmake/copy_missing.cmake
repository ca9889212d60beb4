# Copies every file of SRC into DST unless DST already holds a file of that name.
file(GLOB files "${SRC}/*")
file(MAKE_DIRECTORY "${DST}")
foreach(f IN LISTS files)
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${DST}/${name}")
    file(COPY "${f}" DESTINATION "${DST}")
  endif()
endforeach()
