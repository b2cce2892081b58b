# One static library per folder of src/, each linking only the layers below it:
#   web > desktop, jni > game > scenes/*, promo, privacy > app, paint > host > engine
# (tests/tree/include_direction_test.cpp checks the same order file by file and names the line).
# A library's include root holds only its own folder, <build>/include/<library>/<folder> being a
# link to src/<folder>, so every include keeps its path from src/ ("app/TeskData.h") and a library
# sees its own folder and those of the libraries it links, nothing else: an include of a layer
# above, or of a folder of its level it does not link, fails to compile.
#
# The caller sets GP_PLATFORM (native or web) and GP_ENGINE_DEPS (the engine's libraries).
include(${CMAKE_CURRENT_LIST_DIR}/Sources.cmake)

# gp_layer(<library> FOLDER <folder under src/> [OBJECT] [LINKS <libraries>...])
# Its sources are GP_SOURCES_<library> and GP_SOURCES_<library>_<platform> (cmake/Sources.cmake).
function(gp_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "FOLDER" "LINKS")
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${arg_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${arg_FOLDER} ${root}/${arg_FOLDER} SYMBOLIC)
  set(sources ${GP_SOURCES_${name}} ${GP_SOURCES_${name}_${GP_PLATFORM}})
  list(TRANSFORM sources PREPEND ${CMAKE_SOURCE_DIR}/src/)
  if(arg_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE gp_warnings)
  set_property(GLOBAL APPEND PROPERTY GP_LAYERS ${name})
endfunction()

# Every .cpp file of src/ is in exactly one list, and every listed file exists: a new file is added
# to its library's list, or the configuration stops here (the glob re-runs at each build).
function(gp_check_source_lists)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*.cpp)
  get_cmake_property(variables VARIABLES)
  list(FILTER variables INCLUDE REGEX "^GP_SOURCES_")
  set(listed)
  set(problems)
  foreach(v ${variables})
    foreach(f ${${v}})
      if(f IN_LIST listed)
        list(APPEND problems "src/${f} is listed twice (again in ${v})")
      elseif(NOT f IN_LIST found)
        list(APPEND problems "src/${f} is listed in ${v} but does not exist")
      endif()
      list(APPEND listed ${f})
    endforeach()
  endforeach()
  foreach(f ${found})
    if(NOT f IN_LIST listed)
      list(APPEND problems "src/${f} is in no list: add it to its library's in cmake/Sources.cmake")
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "cmake/Sources.cmake does not match src/:\n  ${text}")
  endif()
endfunction()
gp_check_source_lists()

# The links follow what each folder's code includes. Within the scenes the order is
# dress, show > makeup > mask > flow: dress and show build on makeup's nail list and nail base,
# makeup's lists on mask's drop view, the mask tool ends its step with flow's step-end view, and
# flow's home and map open privacy's service, rating and policy views.
gp_layer(engine FOLDER engine LINKS ${GP_ENGINE_DEPS})
gp_layer(host FOLDER host LINKS engine)
gp_layer(paint FOLDER paint LINKS engine)
gp_layer(app FOLDER app LINKS host engine)
gp_layer(privacy FOLDER privacy LINKS app)
gp_layer(promo FOLDER promo LINKS app)
gp_layer(scenes_flow FOLDER scenes/flow LINKS privacy app)
gp_layer(scenes_mask FOLDER scenes/mask LINKS scenes_flow app)
gp_layer(scenes_makeup FOLDER scenes/makeup LINKS scenes_mask paint app)
gp_layer(scenes_dress FOLDER scenes/dress LINKS scenes_makeup app)
gp_layer(scenes_show FOLDER scenes/show LINKS scenes_makeup host app)
gp_layer(game FOLDER game LINKS scenes_dress scenes_flow scenes_makeup scenes_mask scenes_show promo privacy app)
# The desktop program (its main is the executable's own), and the command line, scripts, node
# paths and scene dumps that tests use too.
gp_layer(desktop FOLDER desktop LINKS game app host engine)
