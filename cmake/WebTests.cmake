# The browser build's tests, in Chromium, when this machine has it and node (scripts/setup installs
# both): ./test.sh builds the site into build-web/site before CTest runs.
option(GP_WEB_TESTS "Run the browser build's tests in Chromium" ON)
find_program(GP_CHROMIUM chromium)
find_program(GP_NODE node)
if(GP_WEB_TESTS AND GP_CHROMIUM AND GP_NODE)
  add_test(NAME web_BrowserPlaysLikeTheNativeGame
    COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run ${CMAKE_SOURCE_DIR}/build-web/site ${CMAKE_BINARY_DIR})
  set_tests_properties(web_BrowserPlaysLikeTheNativeGame PROPERTIES TIMEOUT 900
    ENVIRONMENT "CHROMIUM=${GP_CHROMIUM}")
elseif(GP_WEB_TESTS)
  message(STATUS "No chromium or node: the browser tests are left out")
endif()
