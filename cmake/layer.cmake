# kavelstrum_unity_build(TARGET): the target's sources compiled a few at a time as one unit (a
# faster build), where KAVELSTRUM_UNITY is on; not for Windows, whose system headers' macros
# would reach the files after them.
function(kavelstrum_unity_build target)
  if(KAVELSTRUM_UNITY AND NOT WIN32)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  endif()
endfunction()

# kavelstrum_layer(NAME DEPS...): a static library of every .cpp in this folder
# (an interface library while the folder holds no source yet).
function(kavelstrum_layer name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB forms CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  if(srcs)
    add_library(kavelstrum_${name} STATIC ${srcs} ${forms})
    target_include_directories(kavelstrum_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kavelstrum_${name} PUBLIC ${ARGN})
    kavelstrum_unity_build(kavelstrum_${name})
  else()
    add_library(kavelstrum_${name} INTERFACE)
    target_include_directories(kavelstrum_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kavelstrum_${name} INTERFACE ${ARGN})
  endif()
endfunction()
