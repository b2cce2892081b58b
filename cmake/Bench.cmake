# Every bench/*.cpp is one Google Benchmark program in build/bench/.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB GP_BENCH_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(f ${GP_BENCH_FILES})
    get_filename_component(name ${f} NAME_WE)
    # The benchmarks play the game against the tests' recording host.
    add_executable(${name} ${f} ${CMAKE_SOURCE_DIR}/tests/support/RecordingHost.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE game engine benchmark::benchmark gp_warnings)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_compile_definitions(${name} PRIVATE GP_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(name STREQUAL "hostile_bench")
      target_link_libraries(${name} PRIVATE desktop) # the script parser
    endif()
  endforeach()
endif()

# The floor the memory and launch figures are measured against (bench/road_memory.sh): SDL2 alone.
pkg_check_modules(SDL2_ALONE REQUIRED IMPORTED_TARGET sdl2)
add_executable(window_floor bench/floor/window_floor.cpp)
target_link_libraries(window_floor PRIVATE PkgConfig::SDL2_ALONE gp_warnings)
target_include_directories(window_floor PRIVATE ${CMAKE_BINARY_DIR}/include/engine) # GlContext.h
set_target_properties(window_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
