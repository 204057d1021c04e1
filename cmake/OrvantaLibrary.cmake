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
  orvanta_unity_alone(${sources})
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

# The files that a unity build (CMAKE_UNITY_BUILD, as scripts/test.sh and scripts/fuzz.sh build)
# compiles on their own, from the source root: each has a name in its anonymous namespace that
# another file of its target has as well. The library and test folder functions apply it.
set(ORVANTA_UNITY_ALONE
  console/SnmpClientMain_Form.cpp
  platform/TickCount.cpp
  ui/tree/AgentTreeMenuBar.cpp
  ui/dialogs/AgentCollSet_Form.cpp
  ui/dialogs/NagiosServerList_Frame.cpp
  ui/dialogs/NagiosTemplate_Form.cpp
  ui/dialogs/Settings_Form.cpp
  ui/dialogs/SetupNagiosServer_Frame.cpp
  ui/views/ClusterStatus_Form.cpp
  tests/common/AppEnvTest.cpp
  tests/common/SettingsFileTest.cpp
  tests/console/MainWindowCommandsTest.cpp
  tests/console/TreeEditTest.cpp
  tests/controls/BevelLabelTest.cpp
  tests/controls/ColorFramesTest.cpp
  tests/controls/MyColorButtonTest.cpp
  tests/downloader/UpdateEndToEndTest.cpp
  tests/model/AgentListFileTest.cpp
  tests/ui/dialogs/AgentDialogTest.cpp
  tests/ui/dialogs/NagiosServerDialogTest.cpp
  tests/ui/dialogs/NagiosTemplateDialogTest.cpp
  tests/ui/dialogs/ReceiverListTest.cpp)
list(TRANSFORM ORVANTA_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)

# orvanta_unity_alone(<sources...>): marks those of the sources that are in ORVANTA_UNITY_ALONE,
# in the calling folder (where their target is made).
function(orvanta_unity_alone)
  foreach(source ${ARGN})
    if(source IN_LIST ORVANTA_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
