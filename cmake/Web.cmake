# The browser build (emcmake; scripts/build-web drives it): the same engine, game and desktop
# program compiled to WebAssembly, linked against the libraries scripts/web-deps built, with the
# browser's fetch in place of libcurl and the browser host in place of the desktop's helpers.
# It builds the program only: tests, benchmarks, tools and the JNI library are native.
set(GP_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web/deps/install CACHE PATH "where scripts/web-deps installed")
set(GP_WEB_ASSETS ${CMAKE_SOURCE_DIR}/build/assets CACHE PATH "the asset pack the native asset tool wrote")
set(GP_WEB_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "the game's one font")
# The page's heap may grow to this (the browser refuses more).
set(GP_WEB_MAX_MEMORY 1073741824 CACHE STRING "largest heap in bytes")

add_library(web_deps INTERFACE)
target_include_directories(web_deps INTERFACE ${GP_WEB_DEPS}/include ${GP_WEB_DEPS}/include/SDL2)
# RapidJSON is headers only: the machine's own copy, through a folder that holds nothing else (the
# rest of /usr/include is not for this target).
set(GP_RAPIDJSON_DIR /usr/include/rapidjson CACHE PATH "RapidJSON's header folder")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/rapidjson-include)
file(CREATE_LINK ${GP_RAPIDJSON_DIR} ${CMAKE_BINARY_DIR}/rapidjson-include/rapidjson SYMBOLIC)
target_include_directories(web_deps SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/rapidjson-include)
# Order matters for static libraries: each before what it uses.
target_link_libraries(web_deps INTERFACE
  ${GP_WEB_DEPS}/lib/libSDL2_image.a ${GP_WEB_DEPS}/lib/libpng16.a ${GP_WEB_DEPS}/lib/libjpeg.a
  ${GP_WEB_DEPS}/lib/libSDL2_ttf.a ${GP_WEB_DEPS}/lib/libfreetype.a ${GP_WEB_DEPS}/lib/libz.a
  ${GP_WEB_DEPS}/lib/libSDL2_mixer.a ${GP_WEB_DEPS}/lib/libSDL2.a)

# The same layers as the native build (cmake/Layers.cmake), with the browser's backends in place of
# the native ones (the _web lists of cmake/Sources.cmake), and the browser program above the
# desktop program it runs on the page.
set(GP_PLATFORM web)
set(GP_ENGINE_DEPS web_deps)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
gp_layer(web FOLDER web LINKS desktop app host engine)

list(TRANSFORM GP_SOURCES_glimmerparlour_web PREPEND src/ OUTPUT_VARIABLE GP_MAIN_SOURCES)
add_executable(glimmerparlour ${GP_MAIN_SOURCES})
file(WRITE ${CMAKE_BINARY_DIR}/library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_libraries(glimmerparlour PRIVATE web gp_warnings)
set_target_properties(glimmerparlour PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(glimmerparlour PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sMAXIMUM_MEMORY=${GP_WEB_MAX_MEMORY}
  -sFETCH=1 -lidbfs.js -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=0 -sMODULARIZE=0
  # SDL's audio code calls these library helpers, which this emscripten leaves out unless asked
  # (from a file: their names begin with a "$" that a shell would take).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','ccall','UTF8ToString','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  "SHELL:--preload-file ${GP_WEB_ASSETS}@/assets"
  "SHELL:--preload-file ${GP_WEB_FONT}@${GP_WEB_FONT}")
# The pack is a separate download (glimmerparlour.data) the page shows progress for.
set_property(TARGET glimmerparlour APPEND PROPERTY LINK_DEPENDS ${GP_WEB_ASSETS}/manifest.json)

# The page itself.
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/site/index.html COPYONLY)
