# tonvella_add_test(NAME SOURCES src... LIBS lib...)
# One executable per test source, run headless with a settings folder of its own,
# so no test reads or writes the user's real configuration.
function(tonvella_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home}/config)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;TONVELLA_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 300)
endfunction()
