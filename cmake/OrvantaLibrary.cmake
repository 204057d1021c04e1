# orvanta_library(<target> LIBS <deps...> [DEFS <compile definitions...>])
# A static library of every .cpp/.h directly in the calling folder, except main.cpp, so that a
# new file needs no CMake edit.
function(orvanta_library target)
  cmake_parse_arguments(L "" "" "LIBS;DEFS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources MATCHES "\\.cpp")
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${L_LIBS})
    target_compile_definitions(${target} PUBLIC ${L_DEFS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${L_LIBS})
    target_compile_definitions(${target} INTERFACE ${L_DEFS})
  endif()
endfunction()
