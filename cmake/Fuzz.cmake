# Fuzz targets: tests/fuzz/<name>_fuzz.cpp each define LLVMFuzzerTestOneInput.
# - With any compiler each becomes fuzz_<name>_replay, a plain program that CTest runs over the
#   committed corpus in tests/fuzz/corpus/<name>/ (a crash or sanitizer report fails the suite).
# - With GP_FUZZ=ON and clang, each also becomes fuzz_<name>, linked with libFuzzer; the whole
#   build is then instrumented for coverage. scripts/fuzz drives them.
file(GLOB GP_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${GP_FUZZ_TARGETS})
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})

  add_executable(fuzz_${name}_replay ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
  target_link_libraries(fuzz_${name}_replay PRIVATE desktop gp_warnings)
  set_target_properties(fuzz_${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_test(NAME Fuzz.${name}.Replay
    COMMAND env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $<TARGET_FILE:fuzz_${name}_replay> ${corpus})
  set_tests_properties(Fuzz.${name}.Replay PROPERTIES TIMEOUT 120)

  if(GP_FUZZ)
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE desktop gp_warnings)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    list(APPEND GP_FUZZERS fuzz_${name})
  endif()
endforeach()
if(GP_FUZZ)
  add_custom_target(fuzzers DEPENDS ${GP_FUZZERS})
endif()
