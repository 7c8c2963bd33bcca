# vorrelo_add_test(<name> SOURCES ... LIBS ...): one Qt Test executable run headless under CTest.
function(vorrelo_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # tests/ holds the helpers every test may use (Captura.h)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORRELO_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LANG=pt_BR.UTF-8;LC_ALL=pt_BR.UTF-8")
endfunction()

# vorrelo_add_x11_test(<name>): the test executable <name> run once more, as <name>_x11, on a real X
# display (Xvfb through xvfb-run, 1366 x 768), where the platform theme of the X11 desktops takes
# part (dialog button pictures, activation, one event-loop pass per processEvents()). Skipped when
# xvfb-run is not installed. The X11 runs take turns, so that no two pick the same display number.
function(vorrelo_add_x11_test name)
  add_test(NAME ${name}_x11
    COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || { echo 'xvfb-run not installed: skipped'; exit 77; }; exec xvfb-run -a -s '-screen 0 1366x768x24' \"$0\""
            $<TARGET_FILE:${name}>)
  set_tests_properties(${name}_x11 PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK xvfb
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VORRELO_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LANG=pt_BR.UTF-8;LC_ALL=pt_BR.UTF-8")
endfunction()
