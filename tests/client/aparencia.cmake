# Looks: every window legible in every style, measured on rendered pixels, against the real server
# module; headless and on an X display.
if(TARGET vorrelo_client AND TARGET vorrelo_test_fixture)
  set(_aparencia ${CMAKE_CURRENT_SOURCE_DIR}/aparencia)
  vorrelo_add_test(tst_aparencia_legibilidade
    SOURCES ${_aparencia}/tst_aparencia_legibilidade.cpp ${_aparencia}/Legibilidade.h
    LIBS vorrelo_client vorrelo_test_fixture)
  target_include_directories(tst_aparencia_legibilidade PRIVATE ${_aparencia} ${CMAKE_CURRENT_SOURCE_DIR}/movimentos
    ${CMAKE_SOURCE_DIR}/tests/server)
  vorrelo_add_x11_test(tst_aparencia_legibilidade)
endif()
