# One test executable per folder of tests/ that holds *_test.cpp files:
# tests/engine/actions/*_test.cpp becomes engine_actions_tests.
# Unlike src/ (cmake/Sources.cmake), test files are found, not listed: nothing references a test,
# so one left out of a list would be missed by no link and no test, only by a reader.
find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB_RECURSE GP_TEST_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
set(GP_TEST_DIRS "")
foreach(f ${GP_TEST_FILES})
  get_filename_component(d ${f} DIRECTORY)
  list(APPEND GP_TEST_DIRS ${d})
endforeach()
list(REMOVE_DUPLICATES GP_TEST_DIRS)
if(NOT GP_JNI)
  list(REMOVE_ITEM GP_TEST_DIRS ${CMAKE_SOURCE_DIR}/tests/jni)
endif()

file(GLOB_RECURSE GP_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(test_support STATIC ${GP_TEST_SUPPORT} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
# The tests see src/ through the layers' own include roots, all of them below the desktop program.
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_support PUBLIC desktop GTest::gtest GTest::gmock PkgConfig::HTTPLIB PRIVATE gp_warnings)
target_compile_definitions(test_support PUBLIC
  GP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GP_BINARY_DIR="${CMAKE_BINARY_DIR}")
if(TARGET tool_support)
  target_link_libraries(test_support PUBLIC tool_support)
endif()

foreach(d ${GP_TEST_DIRS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
  string(REPLACE "/" "_" name "${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${d}/*_test.cpp)
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE test_support GTest::gtest_main gp_warnings)
  if(name STREQUAL "jni")
    gp_jni_tests(${name}_tests)
  endif()
  # Tests run headless and silent. gtest_discover_tests would split an ENVIRONMENT list at its ";",
  # so the variables come through `env` as the program's launcher instead.
  set(launcher env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
  if(GP_SANITIZE)
    # Suites that open a GL window inherit the Mesa driver's exit-time allocations, made in a
    # library unloaded before the leak check runs (so no suppression can name it). They keep
    # every memory-error check; the leak check stays on for every other suite.
    set(opens_gl FALSE)
    foreach(src ${srcs})
      file(READ ${src} text)
      if(text MATCHES "RenderFixture|Window::create|launch\\(\\)|GameRun")
        set(opens_gl TRUE)
      endif()
    endforeach()
    if(opens_gl)
      list(APPEND launcher ASAN_OPTIONS=detect_leaks=0)
    endif()
  endif()
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    CROSSCOMPILING_EMULATOR "${launcher}")
  if(TARGET assets)
    add_dependencies(${name}_tests assets) # several suites read the built asset pack
  endif()
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endforeach()

# The layers as the compiler sees them (cmake/Layers.cmake): an include the order forbids is not
# found, one it allows compiles (through the links of the links, too).
function(gp_layer_probe test library header expect)
  # The layers' roots as -I, the libraries' folders as -isystem, as in the library's own build.
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" roots "${CMAKE_BINARY_DIR}/include/")
  string(PREPEND roots "^")
  set(dirs "$<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>")
  add_test(NAME ${test}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
      "-I$<JOIN:$<FILTER:${dirs},INCLUDE,${roots}>,;-I>"
      "-isystem;$<JOIN:$<FILTER:${dirs},EXCLUDE,${roots}>,;-isystem;>"
      "-DGP_PROBE_HEADER=\"${header}\"" ${CMAKE_SOURCE_DIR}/tests/tree/layer_probe.cpp
    COMMAND_EXPAND_LISTS)
  if(expect STREQUAL "NOT_FOUND")
    # Failing for any other reason (a broken probe) is no proof.
    set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION "${header}'?(: No such file| file not found)")
  endif()
endfunction()
gp_layer_probe(Layers.AnUpwardIncludeFailsToCompile app game/GameAssembly.h NOT_FOUND)
gp_layer_probe(Layers.TheEngineIncludesOnlyItself engine host/HostBridge.h NOT_FOUND)
gp_layer_probe(Layers.AFolderOfTheSameLevelNotLinkedFailsToCompile scenes_flow scenes/mask/TeskDropView.h NOT_FOUND)
gp_layer_probe(Layers.AnIncludeFromBelowCompiles scenes_dress privacy/YinSiView.h COMPILES)
