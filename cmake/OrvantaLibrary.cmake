# orvanta_library(<target> LIBS <deps...> [PRIVATE_LIBS <deps...>] [DEFS <compile definitions...>]
#                 [SUBDIRS <folders...>])
# A static library of every .cpp/.h directly in the calling folder and in each of its SUBDIRS,
# except main.cpp, so that a new file needs no CMake edit. LIBS are what its headers need and its
# users get too; PRIVATE_LIBS are used by its sources only (libcurl, OpenSSL, libzip, and the
# layers its headers do not include: a user that includes those itself links them itself). Its
# users include its headers from the source root ("common/GenRout.h").
function(orvanta_library target)
  cmake_parse_arguments(L "" "" "LIBS;PRIVATE_LIBS;DEFS;SUBDIRS" ${ARGN})
  set(sources)
  foreach(dir ${CMAKE_CURRENT_SOURCE_DIR} ${L_SUBDIRS})
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    list(APPEND sources ${dir_sources})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources MATCHES "\\.cpp")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
    target_compile_definitions(${target} PUBLIC ${L_DEFS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${L_LIBS} ${L_PRIVATE_LIBS})
    target_compile_definitions(${target} INTERFACE ${L_DEFS})
  endif()
endfunction()
