# The core as a JNI library driven by a Java host: libglimmerparlour.so, the Java host's jar, and
# the tests that run both on a real JVM. They need a JDK (scripts/setup installs one); without
# one, GP_JNI is off and everything else is built and tested all the same.
find_package(Java 17 COMPONENTS Runtime Development)
if(Java_FOUND)
  # The JDK that javac belongs to, so headers, VM and compiler agree whatever else is installed.
  if(NOT DEFINED ENV{JAVA_HOME})
    get_filename_component(_gp_javac ${Java_JAVAC_EXECUTABLE} REALPATH)
    get_filename_component(_gp_jdk ${_gp_javac} DIRECTORY)
    get_filename_component(_gp_jdk ${_gp_jdk} DIRECTORY)
    set(ENV{JAVA_HOME} ${_gp_jdk})
  endif()
  find_package(JNI COMPONENTS JVM)
endif()
if(Java_FOUND AND JNI_FOUND)
  set(GP_JNI ON)
else()
  set(GP_JNI OFF)
  message(STATUS "No JDK 17: the JNI library, the Java host and their tests are left out")
  return()
endif()
include(UseJava)

# The shared library takes the game's static libraries in whole, so they must be position independent.
get_property(_gp_layers GLOBAL PROPERTY GP_LAYERS)
set_property(TARGET ${_gp_layers} PROPERTY POSITION_INDEPENDENT_CODE ON)

# The JNI glue (its objects go into the shared library whole: nothing else references them).
gp_layer(jni FOLDER jni OBJECT LINKS desktop app host engine)
set_property(TARGET jni PROPERTY POSITION_INDEPENDENT_CODE ON)
target_include_directories(jni PUBLIC ${JNI_INCLUDE_DIRS})

# Loaded by the JVM, so it links no libjvm of its own.
add_library(glimmerparlour_jni SHARED $<TARGET_OBJECTS:jni>)
target_link_libraries(glimmerparlour_jni PRIVATE desktop)
target_link_options(glimmerparlour_jni PRIVATE -Wl,--no-undefined
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/jni-exports.map)
set_property(TARGET glimmerparlour_jni APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/jni-exports.map)
set_target_properties(glimmerparlour_jni PROPERTIES OUTPUT_NAME glimmerparlour
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror --release 17)
file(GLOB_RECURSE JAVA_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/java/src/*.java)
add_jar(glimmerparlour_jar SOURCES ${JAVA_HOST_SOURCES} OUTPUT_NAME glimmerparlour
  OUTPUT_DIR ${CMAKE_BINARY_DIR} ENTRY_POINT com/oxbirch/glimmerparlour/Main)

file(GLOB_RECURSE JAVA_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/jni/java/*.java)
add_jar(glimmerparlour_test_jar SOURCES ${JAVA_TEST_SOURCES} INCLUDE_JARS glimmerparlour_jar
  OUTPUT_NAME glimmerparlour-tests OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests)
add_dependencies(glimmerparlour_test_jar glimmerparlour_jni)

set(GP_JAVA_CLASSPATH ${CMAKE_BINARY_DIR}/tests/glimmerparlour-tests.jar:${CMAKE_BINARY_DIR}/glimmerparlour.jar)
set(GP_JAVA_ENV SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
if(GP_SANITIZE)
  # The library's sanitizer runtimes must come first in a process the java launcher starts; the
  # VM's own faults (null checks, safepoints) are signals the runtime must leave to it, and the VM
  # keeps memory to the end, so the leak check stays off.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE GP_ASAN_RUNTIME
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE GP_UBSAN_RUNTIME
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(GP_JVM_ASAN_OPTIONS ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0)
  list(APPEND GP_JAVA_ENV LD_PRELOAD=${GP_ASAN_RUNTIME}:${GP_UBSAN_RUNTIME} ${GP_JVM_ASAN_OPTIONS})
endif()

# The Java tests: a plain runner whose exit status is the verdict. -Xcheck:jni reports every
# misuse (a pending exception, a leaked local reference) as a warning, which fails the test.
# -XX:-UsePerfData: no performance-data file under /tmp.
foreach(suite HostCallsSuite GameRunSuite)
  add_test(NAME java_${suite}
    COMMAND env ${GP_JAVA_ENV} ${Java_JAVA_EXECUTABLE} -Xcheck:jni -XX:-UsePerfData -Djava.library.path=${CMAKE_BINARY_DIR}
      -cp ${GP_JAVA_CLASSPATH} com.oxbirch.glimmerparlour.tests.RunSuite ${suite} ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(java_${suite} PROPERTIES FAIL_REGULAR_EXPRESSION "WARNING|Warning:" TIMEOUT 180)
endforeach()

# The full road through the JVM as `./run.sh --java` plays it headless, five runs in a row, each
# photo the native run's byte for byte (tests/jni/fullroad_java.sh). The native road under the
# sanitizers keeps the GL driver's exit-time allocations, like the suites that open a window.
set(_gp_road_env)
if(GP_SANITIZE)
  set(_gp_road_env env ASAN_OPTIONS=detect_leaks=0)
endif()
add_test(NAME java_FullRoadMatchesTheNativePhoto
  COMMAND ${_gp_road_env} bash ${CMAKE_SOURCE_DIR}/tests/jni/fullroad_java.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
    ${Java_JAVA_EXECUTABLE} 5 ${GP_JAVA_ENV})
set_tests_properties(java_FullRoadMatchesTheNativePhoto PROPERTIES TIMEOUT 600)

# The C++ side on an embedded VM: tests/jni/*_test.cpp, made into jni_tests by cmake/Tests.cmake,
# which calls this.
function(gp_jni_tests target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/jni/JvmSupport.cpp)
  target_link_libraries(${target} PRIVATE jni ${JAVA_JVM_LIBRARY})
  target_compile_definitions(${target} PRIVATE GP_JAVA_CLASSPATH="${GP_JAVA_CLASSPATH}")
  add_dependencies(${target} glimmerparlour_test_jar)
  # Its sanitizer options for the VM are built in (tests/jni/JvmSupport.cpp).
endfunction()
